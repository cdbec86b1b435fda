// Helpers of the text-files layer's tests: byte strings from test text, and
// recognising a fatal report on standard output ("Runtime error N at $"
// with eight upper-case hex digits, "  $" with the same digits, any number
// of "  $" call lines, an empty line; every line ends in CR LF).
#ifndef TESTS_TEXTIO_TEXTIO_TEST_SUPPORT_H
#define TESTS_TEXTIO_TEXTIO_TEST_SUPPORT_H

#include <string>

#include "textio/bytestring.h"

// The bytes of text (at most 255 of them, NUL bytes included) as a byte string.
inline ByteString Bs(const std::string& text) {
  ByteString s;
  s.Length = static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
  for (size_t i = 0; i < s.Length; i++) s.Bytes[i] = static_cast<uint8_t>(text[i]);
  return s;
}

// Reads "  $" or another prefix and eight hex digits and CR LF at `at`.
inline bool TakeAddressLine(const std::string& text, size_t& at, const std::string& prefix,
                            std::string* digits) {
  if (text.compare(at, prefix.size(), prefix) != 0) return false;
  size_t p = at + prefix.size();
  if (p + 10 > text.size()) return false;
  for (size_t i = 0; i < 8; i++) {
    char c = text[p + i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  if (text.compare(p + 8, 2, "\r\n") != 0) return false;
  *digits = text.substr(p, 8);
  at = p + 10;
  return true;
}

// True when `text` is exactly one fatal report of `number`; *callLines
// receives the number of call lines below the failure line.
inline bool IsFatalReport(const std::string& text, int number, int* callLines = nullptr) {
  size_t at = 0;
  std::string failure, repeated, call;
  if (!TakeAddressLine(text, at, "Runtime error " + std::to_string(number) + " at $", &failure))
    return false;
  if (!TakeAddressLine(text, at, "  $", &repeated) || repeated != failure) return false;
  int calls = 0;
  while (TakeAddressLine(text, at, "  $", &call)) calls++;
  if (callLines != nullptr) *callLines = calls;
  return text.compare(at, std::string::npos, "\r\n") == 0;
}

#endif
