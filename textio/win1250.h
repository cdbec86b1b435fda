// Windows-1250, the code page of the verdicts, as UTF-8: the one converter
// for every line, message and picture that is UTF-8.
#ifndef TEXTIO_WIN1250_H
#define TEXTIO_WIN1250_H

#include <stdint.h>

#include "textio/bytestring.h"

// The UTF-8 bytes of one Windows-1250 byte, into encoded[0..3); returns
// their count, 1 to 3. Bytes below 128 stand for themselves; the five bytes
// the code page leaves unassigned (129, 131, 136, 144, 152) become U+FFFD,
// the replacement character.
int Win1250AsUtf8(uint8_t byte, uint8_t encoded[3]);

// A verdict text (Windows-1250) in UTF-8, for lines and pictures that are
// UTF-8; bytes 128..255 take up to three bytes each, so the result is cut
// at 255 bytes on a character boundary.
ByteString VerdictUtf8(const ByteString& verdict);

#endif
