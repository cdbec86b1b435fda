// The two conversions of one token, TextToInteger and TextToReal: which
// texts they accept, the value, and the position of the first byte they
// could not use. Reals beyond the 80-bit range end the run with 205, which
// is watched in a child process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace {

struct IntegerCase {
  std::string text;
  int32_t value;
  int32_t position;
};

TEST(TextToInteger, ValueAndPositionOfEveryForm) {
  const std::vector<IntegerCase> cases = {
      // Plain decimal, signs, leading blanks of a text given directly.
      {"0", 0, 0},
      {"00", 0, 0},
      {"-0", 0, 0},
      {"+7", 7, 0},
      {" \t-5", -5, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", INT32_MIN, 0},
      {std::string(254, '0') + "1", 1, 0},
      // Prefixes, after the sign only; hex digits in either case.
      {"$7FFFFFFF", 2147483647, 0},
      {"$ff", 255, 0},
      {"0x1f", 31, 0},
      {"0X1F", 31, 0},
      {"%101", 5, 0},
      {"&17", 15, 0},
      {"-$10", -16, 0},
      {"$1e3", 483, 0},
      {"0x0", 0, 0},
      // Bases other than 10 are taken modulo 2^32.
      {"$FFFFFFFF", -1, 0},
      {"$80000000", INT32_MIN, 0},
      {"-$80000000", INT32_MIN, 0},
      {"-$FFFFFFFF", 1, 0},
      {"%11111111111111111111111111111111", -1, 0},
      {"&37777777777", -1, 0},
      // The text ends too early: the position behind it.
      {"", 0, 1},
      {" ", 0, 2},
      {"-", 0, 2},
      {"+", 0, 2},
      {"$", 0, 2},
      {"%", 0, 2},
      {"0x", 0, 3},
      {"-0X", 0, 4},
      // The first byte without a usable digit value.
      {"5 ", 0, 2},
      {"- 5", 0, 2},
      {"+-1", 0, 2},
      {"$-10", 0, 2},
      {"12abc", 0, 3},
      {"1.5", 0, 2},
      {"1e3", 0, 2},
      {"x1", 0, 1},
      {"0$1", 0, 2},
      {"00x1", 0, 3},
      {"$0x10", 0, 3},
      {"%102", 0, 4},
      {"&18", 0, 3},
      {"0x1g", 0, 4},
      {"\xEF\xBB\xBF" "42", 0, 1},
      // The digit that leaves the range.
      {"2147483648", 0, 10},
      {"-2147483649", 0, 11},
      {"99999999999", 0, 10},
      {"$100000000", 0, 10},
      {"-$100000000", 0, 11},
      {"%1" + std::string(32, '0'), 0, 34},
      {std::string(255, '1'), 0, 11},
  };
  for (const IntegerCase& c : cases) {
    int32_t position = -7;
    int32_t value = TextToInteger(Bs(c.text), position);
    EXPECT_EQ(value, c.value) << Escape(c.text);
    EXPECT_EQ(position, c.position) << Escape(c.text);
  }
}

struct RealCase {
  std::string text;
  uint16_t signExponent;
  uint64_t significand;
  int32_t position;
};

// Expected bit patterns come from the same steps done in exact rational
// arithmetic, each result rounded to a 64-bit significand, ties to even.
TEST(TextToReal, ValueAndPositionOfEveryForm) {
  const std::vector<RealCase> cases = {
      {" \t2.5", 0x4000, 0xA000000000000000ull, 0},
      {"1E+0", 0x3FFF, 0x8000000000000000ull, 0},
      {"1e0010", 0x4020, 0x9502F90000000000ull, 0},
      {"0.0e-0", 0x0000, 0x0000000000000000ull, 0},
      {"-0", 0x8000, 0x0000000000000000ull, 0},
      {"-.0", 0x8000, 0x0000000000000000ull, 0},
      // Below the normal range: a subnormal, then nothing left, no error.
      {"0.0001e-4932", 0x0000, 0x0000F9813929D85Bull, 0},
      {"0.00000000000000000001e-4932", 0x0000, 0x0000000000000000ull, 0},
      // No digit in the mantissa: the position where the scan stopped.
      {"", 0, 0, 1},
      {".", 0, 0, 2},
      {"-", 0, 0, 2},
      {"+.", 0, 0, 3},
      {"e3", 0, 0, 1},
      {"-e3", 0, 0, 2},
      {"$10", 0, 0, 1},
      {"inf", 0, 0, 1},
      {"nan", 0, 0, 1},
      // An exponent letter without digits.
      {"1e", 0, 0, 3},
      {"1e+", 0, 0, 4},
      {"1E-x", 0, 0, 4},
      {"1e 3", 0, 0, 3},
      // Bytes that remain behind a complete number.
      {"2.5 ", 0, 0, 4},
      {"1.2.3", 0, 0, 4},
      {"1,5", 0, 0, 2},
      {"1e3x", 0, 0, 4},
      {"1e+-3", 0, 0, 4},
      {"0x10", 0, 0, 2},
      {"--1", 0, 0, 2},
  };
  for (const RealCase& c : cases) {
    int32_t position = -7;
    ExtBits bits = BitsOf(TextToReal(Bs(c.text), position));
    EXPECT_EQ(position, c.position) << Escape(c.text);
    EXPECT_EQ(Hex(bits), Hex(ExtBits{c.signExponent, c.significand}))
        << Escape(c.text);
  }
}

// Every line of a fatal report, checked byte for byte: the error line, the
// failure address again, call lines, and the closing empty line, all ending
// in CR LF, with nothing before them.
void ExpectFatalReport(const ChildResult& result, int number) {
  ASSERT_TRUE(result.exited) << "ended by signal " << result.status;
  EXPECT_EQ(result.status, number);
  EXPECT_TRUE(IsFatalReport(result.output, number)) << Escape(result.output);
}

class RealOverflowTest : public ReaderTest {};

TEST_F(RealOverflowTest, BeyondTheFormatEndsTheRunWith205) {
  const std::vector<std::string> texts = {
      "1e4933",             // the power of ten itself overflows
      "1e-4933",            // ... whatever the exponent's sign
      "0e4933",             // ... whatever the mantissa
      "1.19e4932",          // the power fits, the product does not
      "-1.19e4932",
      "1e99999999999",      // an exponent beyond 32 bits stays huge
      "1e-99999999999",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Open(text + "\r\n");
    ChildResult result = RunInChild([this] {
      long double value;
      ReadReal(file_, value);
    });
    ExpectFatalReport(result, kFatalOverflow);
  }
}

TEST_F(RealOverflowTest, LargestPowersStayInRange) {
  int32_t position = -1;
  EXPECT_EQ(Hex(BitsOf(TextToReal(Bs("1e4932"), position))),
            Hex(ExtBits{0x7FFE, 0xD72CB2A95C7EF6CDull}));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(Hex(BitsOf(TextToReal(Bs("1e-4932"), position))),
            Hex(ExtBits{0x0000, 0x261247C8F29357F0ull}));
  EXPECT_EQ(position, 0);
}

TEST_F(RealOverflowTest, StoringBeyondTheDoubleRangeEndsTheRunWith205) {
  Open("1e400");
  long double value = 0;
  ReadReal(file_, value);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Hex(BitsOf(value)), Hex(ExtBits{0x452F, 0xDA763FC8CB9FF9E4ull}));
  ChildResult result = RunInChild([value] {
    volatile double stored = ExtToDouble(value);
    (void)stored;
  });
  ExpectFatalReport(result, kFatalOverflow);
}

}  // namespace
