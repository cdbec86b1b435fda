// The pieces of a witness line: numbers, points and contestants' tokens as
// every task's line shows them, and the cut at the line's 255 bytes.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "kvalor/witness_text.h"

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
