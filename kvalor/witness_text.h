// The text of a witness line (WitnessLine, kvalor/task.h), built piece by
// piece: printable ASCII, at most kMaxStringLength bytes, every byte the
// contestant wrote shown as printable ASCII or \xNN. Every task writes its
// line with these pieces, so that numbers, points and tokens read alike in
// every task's witness. Used only after a verdict is known, never while a
// test is judged.
#ifndef KVALOR_WITNESS_TEXT_H
#define KVALOR_WITNESS_TEXT_H

#include <stdint.h>

#include "textio/bytestring.h"

// A line being built: Bytes[0..Length-1], Length 0..kMaxStringLength. Start
// one with Length 0; every Put cuts what would not fit, so a line never
// holds more than kMaxStringLength bytes.
struct WitnessText {
  uint8_t Bytes[kMaxStringLength];
  int32_t Length;
};

// Appends the bytes of `text` (NUL-ended, the caller's printable ASCII).
void Put(WitnessText& line, const char* text);

// Appends the one byte `c` (printable ASCII).
void PutChar(WitnessText& line, char c);

// Appends `value` in decimal, a '-' before a negative one: INT64_MIN too.
void PutInt(WitnessText& line, int64_t value);

// Appends `value` in decimal: every value up to UINT64_MAX.
void PutUnsigned(WitnessText& line, uint64_t value);

// Appends a point as every task writes it: "(x, y)".
void PutPoint(WitnessText& line, int64_t x, int64_t y);

// The bytes of a contestant's token shown: the first kShownTokenBytes.
const int kShownTokenBytes = 16;

// Appends a token the contestant wrote, quoted: its first kShownTokenBytes
// bytes, ASCII 33..126 as they are except the quote and the backslash, every
// other byte as \xNN (upper-case hex); "..." inside the quotes when it was
// cut short, then " (N bytes)", or " (at least 255 bytes)" for a token of
// kMaxStringLength bytes, since a read keeps no more and more may follow.
void PutToken(WitnessText& line, const ByteString& token);

// Appends where a test input that could not be read ended the check, as
// every task words it: "a value of the test input is not a valid number"
// for the fatal error kErrorBadNumber, else "the test input could not be
// read"; then ", on its first line" when `item` is 0, else ", on the line of
// NOUN ITEM" (NOUN "point", "vertex", ...); then ", before offset OFFSET",
// where the read stood.
void PutInputFault(WitnessText& line, uint16_t fatal, const char* noun, int64_t item,
                   int64_t offset);

// The line built, as the witness line's byte string.
ByteString WitnessBytes(const WitnessText& line);

#endif
