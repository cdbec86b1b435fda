// The pieces of a witness line (witness_text.h).
#include "kvalor/witness_text.h"

#include "textio/files.h"

void Put(WitnessText& line, const char* text) {
  while (*text != '\0' && line.Length < kMaxStringLength)
    line.Bytes[line.Length++] = static_cast<uint8_t>(*text++);
}

void PutChar(WitnessText& line, char c) {
  if (line.Length < kMaxStringLength) line.Bytes[line.Length++] = static_cast<uint8_t>(c);
}

void PutInt(WitnessText& line, int64_t value) {
  char digits[24];
  int count = 0;
  // Digit by digit from the value's own sign, so that the least value needs
  // no positive twin.
  const bool negative = value < 0;
  do {
    const int digit = static_cast<int>(value % 10);
    digits[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    value /= 10;
  } while (value != 0);
  if (negative) PutChar(line, '-');
  while (count > 0) PutChar(line, digits[--count]);
}

void PutUnsigned(WitnessText& line, uint64_t value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) PutChar(line, digits[--count]);
}

void PutPoint(WitnessText& line, int64_t x, int64_t y) {
  PutChar(line, '(');
  PutInt(line, x);
  Put(line, ", ");
  PutInt(line, y);
  PutChar(line, ')');
}

void PutToken(WitnessText& line, const ByteString& token) {
  static const char kHex[] = "0123456789ABCDEF";
  PutChar(line, '"');
  const int shown = token.Length < kShownTokenBytes ? token.Length : kShownTokenBytes;
  for (int i = 0; i < shown; i++) {
    const uint8_t byte = token.Bytes[i];
    if (byte >= 33 && byte <= 126 && byte != '"' && byte != '\\') {
      PutChar(line, static_cast<char>(byte));
    } else {
      Put(line, "\\x");
      PutChar(line, kHex[byte >> 4]);
      PutChar(line, kHex[byte & 15]);
    }
  }
  if (token.Length > shown) Put(line, "...");
  PutChar(line, '"');
  if (token.Length >= kMaxStringLength) {
    // A read takes at most 255 bytes of a token; more may follow.
    Put(line, " (at least 255 bytes)");
  } else if (token.Length > shown) {
    Put(line, " (");
    PutInt(line, token.Length);
    Put(line, " bytes)");
  }
}

ByteString WitnessBytes(const WitnessText& line) {
  ByteString result;
  for (int32_t i = 0; i < line.Length; i++) result.Bytes[i] = line.Bytes[i];
  result.Length = static_cast<uint8_t>(line.Length);
  return result;
}

void PutInputFault(WitnessText& line, uint16_t fatal, const char* noun, int64_t item,
                   int64_t offset) {
  Put(line, fatal == kErrorBadNumber ? "a value of the test input is not a valid number"
                                     : "the test input could not be read");
  if (item == 0) {
    Put(line, ", on its first line");
  } else {
    Put(line, ", on the line of ");
    Put(line, noun);
    PutChar(line, ' ');
    PutInt(line, item);
  }
  Put(line, ", before offset ");
  PutInt(line, offset);
}
