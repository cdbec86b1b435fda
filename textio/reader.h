// The text reader: how every text the system reads is turned into numbers
// and lines. Blanks are the bytes 0..25 and 27..32; byte 26 is the end
// marker, where numeric reads and SkipLine stop for good; CR, LF and CR LF
// each end a line. A read that fails stores its number in ErrorNumber and
// never ends the run, except for a real beyond the 80-bit range (205).
#ifndef TEXTIO_READER_H
#define TEXTIO_READER_H

#include <stdint.h>

#include "bytestring.h"
#include "files.h"

const uint8_t kEndMarker = 26;

// The value reads reset their destination first (0, 0.0, empty), then obey
// the idle rule. A file not open gives 103, one open for writing 104, a
// token that is not a valid number 106 (and the value 0).
void ReadInteger(TextFile& file, int32_t& value);

// What a number read took from its file, for a message that names a number
// that could not be read: where its token began (the offset in the file of
// its first byte, -1 when the read met no token) and the token's bytes (at
// most 255: a longer token is read in parts, as every read takes it).
struct TokenNote {
  int64_t Start;
  ByteString Token;
};
// ReadInteger, exactly (value, consumed bytes, ErrorNumber), and the note of
// its token.
void ReadIntegerNoted(TextFile& file, int32_t& value, TokenNote& note);

// The read statement "ReadInteger, ReadInteger, SkipLine", made up to
// `count` times in one call while it has its common form: no number
// pending, the file open for reading, and a line of two plain decimal
// numbers within range (an optional blank before the first, one blank
// between them, each an optional sign and one to fifteen digits) ended
// right behind the second by a line feed or by a carriage return and a
// line feed, at most 32 bytes in all, that lies wholly in the buffer or
// ends in the bytes of the buffer's next Fills where the platform holds
// them read ahead (it then refills the buffer once for each buffer end the
// lines run past, as the statements would). Returns how many lines it
// read, their values in first[] and second[] (the elements behind them may
// be changed), the position, the buffer and everything else exactly as the
// statements leave them, with no error. It stops, changing
// nothing more, at the first line of any other form and at a line whose
// end it cannot see without asking the system: the caller makes the three
// operations one by one there.
int32_t ReadIntegerPairLines(TextFile& file, int32_t* first, int32_t* second, int32_t count);
// The same, each line's two values into pairs[2k] and pairs[2k + 1].
int32_t ReadIntegerPairs(TextFile& file, int32_t* pairs, int32_t count);
void ReadReal(TextFile& file, long double& value);
// Up to 255 bytes of the current line, its line end not consumed.
void ReadLine(TextFile& file, ByteString& text);
// Discards the rest of the line and its line end. Idle.
void SkipLine(TextFile& file);
// Ends a read statement, leaving the position behind the last value.
void EndRead(TextFile& file);

// Conversions of one token. position: 0 on success, else the 1-based
// position of the first byte that was not usable (length + 1 when the text
// ended too early); the result is then 0.
int32_t TextToInteger(const ByteString& text, int32_t& position);
long double TextToReal(const ByteString& text, int32_t& position);

// The reads' first step: false at the end of the file or at an end
// marker, without consuming anything; otherwise it consumes blanks and
// answers true.
bool SkipBlanks(TextFile& file);

// True when the file is at its end or an end marker stands next: from there
// on every numeric read gives 0 and SkipLine does nothing. Consumes nothing;
// a used-up buffer is refilled, as the next read would refill it (a failed
// refill stores its number).
bool AtTextEnd(TextFile& file);

#endif
