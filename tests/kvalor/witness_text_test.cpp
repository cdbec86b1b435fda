// The pieces of a witness line: numbers, points and contestants' tokens as
// every task's line shows them, and the cut at the line's 255 bytes.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "kvalor/witness_text.h"
#include "textio/files.h"

namespace {

std::string TextOf(const WitnessText& line) {
  const ByteString bytes = WitnessBytes(line);
  return std::string(reinterpret_cast<const char*>(bytes.Bytes), bytes.Length);
}

WitnessText Empty() {
  WitnessText line;
  line.Length = 0;
  return line;
}

ByteString Token(const std::string& bytes) {
  ByteString token;
  token.Length = static_cast<uint8_t>(bytes.size());
  memcpy(token.Bytes, bytes.data(), bytes.size());
  return token;
}

struct IntCase {
  int64_t value;
  const char* text;
};

TEST(WitnessText, Integers) {
  const IntCase kCases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {-100000, "-100000"},
      {1518500249, "1518500249"},
      {INT64_MAX, "9223372036854775807"},
      {INT64_MIN, "-9223372036854775808"},
      {INT64_MIN + 1, "-9223372036854775807"},
  };
  for (const IntCase& c : kCases) {
    SCOPED_TRACE(c.text);
    WitnessText line = Empty();
    PutInt(line, c.value);
    EXPECT_EQ(TextOf(line), c.text);
  }
}

TEST(WitnessText, UnsignedIntegers) {
  struct Case {
    uint64_t value;
    const char* text;
  };
  const Case kCases[] = {
      {0, "0"},
      {9, "9"},
      {18446744049704496008ull, "18446744049704496008"},
      {UINT64_MAX, "18446744073709551615"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    WitnessText line = Empty();
    PutUnsigned(line, c.value);
    EXPECT_EQ(TextOf(line), c.text);
  }
}

TEST(WitnessText, Points) {
  struct Case {
    int64_t x, y;
    const char* text;
  };
  const Case kCases[] = {
      {0, 0, "(0, 0)"},
      {2, -3, "(2, -3)"},
      {-1518500249, 1518500249, "(-1518500249, 1518500249)"},
      {INT64_MIN, INT64_MAX, "(-9223372036854775808, 9223372036854775807)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    WitnessText line = Empty();
    PutPoint(line, c.x, c.y);
    EXPECT_EQ(TextOf(line), c.text);
  }
}

// Where an unreadable test input ended a check, in the words every task's
// witness uses.
TEST(WitnessText, InputFaults) {
  struct Case {
    uint16_t fatal;
    const char* noun;
    int64_t item, offset;
    const char* text;
  };
  const Case kCases[] = {
      {kErrorBadNumber, "point", 0, 7,
       "a value of the test input is not a valid number, on its first line, before offset 7"},
      {kErrorBadNumber, "vertex", 3, 40,
       "a value of the test input is not a valid number, on the line of vertex 3, before offset 40"},
      {100, "point", 100000, 2000000,
       "the test input could not be read, on the line of point 100000, before offset 2000000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    WitnessText line = Empty();
    PutInputFault(line, c.fatal, c.noun, c.item, c.offset);
    EXPECT_EQ(TextOf(line), c.text);
  }
}

TEST(WitnessText, Tokens) {
  struct Case {
    std::string token;
    const char* text;
  };
  const Case kCases[] = {
      {"", "\"\""},
      {"12", "\"12\""},
      {"$A", "\"$A\""},
      {"!~", "\"!~\""},
      // The quote, the backslash, blanks, control and high bytes escaped.
      {"a\"b\\c", "\"a\\x22b\\x5Cc\""},
      {std::string("\x00 \x7F\xFF\xE1\t", 6), "\"\\x00\\x20\\x7F\\xFF\\xE1\\x09\""},
      // 16 bytes shown whole, the 17th cuts.
      {"0123456789abcdef", "\"0123456789abcdef\""},
      {"0123456789abcdefg", "\"0123456789abcdef...\" (17 bytes)"},
      {std::string(254, 'x'), "\"xxxxxxxxxxxxxxxx...\" (254 bytes)"},
      // A read keeps at most 255 bytes; the token may have been longer.
      {std::string(255, 'x'), "\"xxxxxxxxxxxxxxxx...\" (at least 255 bytes)"},
      {std::string(20, '\x80'),
       "\"\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80\\x80...\" "
       "(20 bytes)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    WitnessText line = Empty();
    PutToken(line, Token(c.token));
    EXPECT_EQ(TextOf(line), c.text);
  }
}

// A token of 300 bytes reaches the line cut to the 255 its read keeps.
TEST(WitnessText, TokenOfThreeHundredBytes) {
  const std::string bytes(300, '7');
  ByteString token;
  StrAssign(token, kMaxStringLength, Token(bytes.substr(0, 255)));
  WitnessText line = Empty();
  Put(line, "the answer ");
  PutToken(line, token);
  EXPECT_EQ(TextOf(line), "the answer \"7777777777777777...\" (at least 255 bytes)");
}

// The line never passes 255 bytes: each piece is cut where it no longer
// fits, and what follows is dropped.
TEST(WitnessText, CutAtTheLineEnd) {
  WitnessText line = Empty();
  const std::string filler(250, '-');
  Put(line, filler.c_str());
  PutInt(line, INT64_MIN);
  EXPECT_EQ(TextOf(line), filler + "-9223");

  line = Empty();
  Put(line, std::string(253, '-').c_str());
  PutPoint(line, 10, 20);
  PutChar(line, '!');
  Put(line, "more");
  EXPECT_EQ(TextOf(line), std::string(253, '-') + "(1");

  line = Empty();
  Put(line, std::string(245, '-').c_str());
  PutToken(line, Token("\x01\x02\x03"));
  EXPECT_EQ(TextOf(line), std::string(245, '-') + "\"\\x01\\x02\\");
  EXPECT_EQ(WitnessBytes(line).Length, kMaxStringLength);
}

}  // namespace
