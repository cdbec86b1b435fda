// The number reads, ReadInteger and ReadReal, through real files: value,
// ErrorNumber and what stays unread, each case read with the buffer
// boundary behind every one of its bytes; separators, the end marker, the
// idle rule, the numbers 103 and 104, failed fills and EndRead.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace {

struct IntegerRead {
  std::string bytes;
  int32_t value;
  uint16_t error;
  std::string unread;
};

using namespace std::string_literals;

const std::string k255Zeros(255, '0');

std::vector<IntegerRead> IntegerReadCases() {
  return {
      {"", 0, 0, ""},
      {" \t\r\n \r\n\x01\x1F", 0, 0, ""},
      {"  42\r\n", 42, 0, "\r\n"},
      {"42", 42, 0, ""},
      {"12abc", 0, 106, ""},
      {"12 abc", 12, 0, " abc"},
      {"1.5\r\n", 0, 106, "\r\n"},
      {"+7", 7, 0, ""},
      {"-0", 0, 0, ""},
      {"007", 7, 0, ""},
      {"$1F", 31, 0, ""},
      {"0x1f", 31, 0, ""},
      {"0X1F", 31, 0, ""},
      {"%101", 5, 0, ""},
      {"&17", 15, 0, ""},
      {"-$10", -16, 0, ""},
      {"$-10", 0, 106, ""},
      {"-", 0, 106, ""},
      {"+", 0, 106, ""},
      {"$", 0, 106, ""},
      {"0x 5", 0, 106, " 5"},
      {"2147483647", 2147483647, 0, ""},
      {"2147483648", 0, 106, ""},
      {"-2147483648", INT32_MIN, 0, ""},
      {"-2147483649", 0, 106, ""},
      // Long decimal numbers, followed by a blank so that at most shifts they
      // lie wholly inside the buffer: the limits hold by the significant
      // digits, whatever 64-bit arithmetic would make of them (2^64 + 5
      // and -(2^64 + 5) would wrap round to 5).
      {"00000000002147483647 8", 2147483647, 0, " 8"},
      {"-00000000002147483648 8", INT32_MIN, 0, " 8"},
      {"00000000002147483648 8", 0, 106, " 8"},
      {"00000000000000000000\r\n", 0, 0, "\r\n"},
      {"10000000000 8", 0, 106, " 8"},
      {"18446744073709551621 8", 0, 106, " 8"},
      {"-18446744073709551621 8", 0, 106, " 8"},
      {"000018446744073709551621 8", 0, 106, " 8"},
      // Runs of eight digits and what breaks them: bytes just outside "0"
      // to "9" at either end of a run.
      {"12345678 8", 12345678, 0, " 8"},
      {"-1234567890\r\n", -1234567890, 0, "\r\n"},
      {"0000000012345678 8", 12345678, 0, " 8"},
      {"1234567: 8", 0, 106, " 8"},
      {":2345678 8", 0, 106, " 8"},
      {"123/5678 8", 0, 106, " 8"},
      {"12345678? 8", 0, 106, " 8"},
      {"1234567\xB9 8", 0, 106, " 8"},
      {"$FFFFFFFF", -1, 0, ""},
      {"$100000000", 0, 106, ""},
      {"1e3", 0, 106, ""},
      {"$1e3", 483, 0, ""},
      {"\xEF\xBB\xBF" "42", 0, 106, ""},
      {"4\x80", 0, 106, ""},
      {"7\x7F 8", 0, 106, " 8"},
      // Tokens end at 255 bytes; the rest waits for the next read.
      {k255Zeros + std::string(45, '7'), 0, 0, std::string(45, '7')},
      {std::string(250, '0') + "12345" + std::string(45, '9'), 12345, 0,
       std::string(45, '9')},
      {std::string(300, '1'), 0, 106, std::string(45, '1')},
      // The end marker is the end of the data; blanks before it go.
      {"\x1A", 0, 0, "\x1A"},
      {" \r\n\x1A 7", 0, 0, "\x1A 7"},
      {"5\x1A" "7", 5, 0, "\x1A" "7"},
      {"\0\0" "9"s, 9, 0, ""},
      // A token that begins several buffers in.
      {std::string(700, ' ') + "x1 5", 0, 106, " 5"},
  };
}

// Each case followed by `tail`, read at every shift.
void ReadIntegerTable(ReaderTest& t, TextFile& file, const std::string& tail) {
  for (const IntegerRead& c : IntegerReadCases()) {
    for (int shift = 0; shift <= kLastShift; shift++) {
      SCOPED_TRACE("bytes " + Escape(c.bytes) + " shift " + std::to_string(shift));
      t.OpenFile(c.bytes + tail, shift);
      int32_t value = -99;
      ReadInteger(file, value);
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(ErrorNumber, c.error);
      EXPECT_EQ(Escape(t.UnreadBytes()), Escape(c.unread + tail));
      ErrorNumber = 0;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(ReaderTest, ReadIntegerTableAtEveryBufferBoundary) { ReadIntegerTable(*this, file_, ""); }

// The same cases with data behind them, so that most of them lie wholly in
// the buffer with room to spare, as numbers in the middle of a file do:
// there the reader takes its quick path for the common number. The end
// marker ends the case's data for the numeric read just as the end of the
// file does, and stays unread with what follows it.
TEST_F(ReaderTest, ReadIntegerTableWithDataBehindAtEveryBufferBoundary) {
  ReadIntegerTable(*this, file_, "\x1A" + std::string(40, '7'));
}

// The note of a read: where the token begins (the first byte that is no
// blank, unless it is the end marker) and its bytes, at most 255; the
// cases alone, and with data behind them, where the quick path of the
// common number is taken and the note made from the bytes it passed over.
void ReadIntegerNotedTable(ReaderTest& t, TextFile& file, const std::string& tail) {
  for (const IntegerRead& c : IntegerReadCases()) {
    size_t first = 0;
    while (first < c.bytes.size() && static_cast<uint8_t>(c.bytes[first]) <= 32 &&
           c.bytes[first] != '\x1A')
      first++;
    bool token = first < c.bytes.size() && c.bytes[first] != '\x1A';
    size_t end = first;
    while (token && end < c.bytes.size() && end - first < 255 &&
           static_cast<uint8_t>(c.bytes[end]) > 32)
      end++;
    for (int shift = 0; shift <= kLastShift; shift++) {
      SCOPED_TRACE("bytes " + Escape(c.bytes) + " shift " + std::to_string(shift));
      t.OpenFile(c.bytes + tail, shift);
      int32_t value = -99;
      TokenNote note;
      note.Start = -99;
      note.Token = Bs("stale");
      ReadIntegerNoted(file, value, note);
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(ErrorNumber, c.error);
      EXPECT_EQ(note.Start, token ? static_cast<int64_t>(first) + shift : -1);
      EXPECT_EQ(Escape(Text(note.Token)), Escape(c.bytes.substr(first, end - first)));
      EXPECT_EQ(Escape(t.UnreadBytes()), Escape(c.unread + tail));
      ErrorNumber = 0;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(ReaderTest, ReadIntegerNotedReadsAlikeAndNotesTheToken) {
  ReadIntegerNotedTable(*this, file_, "");
}

TEST_F(ReaderTest, ReadIntegerNotedWithDataBehindReadsAlikeAndNotesTheToken) {
  ReadIntegerNotedTable(*this, file_, "\x1A" + std::string(40, '7'));
}

TEST_F(ReaderTest, ReadIntegerNotedIsIdleAndNotesNothing) {
  Open("42");
  ErrorNumber = 5;
  int32_t value = -99;
  TokenNote note;
  note.Start = 7;
  note.Token = Bs("stale");
  ReadIntegerNoted(file_, value, note);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ErrorNumber, 5);
  EXPECT_EQ(note.Start, -1);
  EXPECT_EQ(note.Token.Length, 0);
  ErrorNumber = 0;
  EXPECT_EQ(Unread(), "42");
}

struct RealRead {
  std::string bytes;
  uint16_t signExponent;
  uint64_t significand;
  uint16_t error;
  std::string unread;
};

// Expected bit patterns come from the same steps done in exact rational
// arithmetic, each result rounded to a 64-bit significand, ties to even.
// The rows marked "stepwise" differ from the correctly rounded value of
// the decimal text: the conversion rounds at every step, as it must.
TEST_F(ReaderTest, ReadRealTableAtEveryBufferBoundary) {
  const std::vector<RealRead> cases = {
      {"3", 0x4000, 0xC000000000000000ull, 0, ""},
      {"2.5\r\n", 0x4000, 0xA000000000000000ull, 0, "\r\n"},
      {"1e3", 0x4008, 0xFA00000000000000ull, 0, ""},
      {".5", 0x3FFE, 0x8000000000000000ull, 0, ""},
      {"5. 6", 0x4001, 0xA000000000000000ull, 0, " 6"},
      {"-2.5E-1", 0xBFFD, 0x8000000000000000ull, 0, ""},
      {"+1E+2", 0x4005, 0xC800000000000000ull, 0, ""},
      {" \t007.50\n", 0x4001, 0xF000000000000000ull, 0, "\n"},
      {"0.1", 0x3FFB, 0xCCCCCCCCCCCCCCCDull, 0, ""},
      {"-0", 0x8000, 0x0000000000000000ull, 0, ""},
      {"3.14159265358979323846264338327950288", 0x4000,
       0xC90FDAA22168C235ull, 0, ""},
      {"0.12345678901234567890123", 0x3FFB, 0xFCD6E9BA37B2F8E2ull, 0, ""},
      {"1e4932", 0x7FFE, 0xD72CB2A95C7EF6CDull, 0, ""},
      {"1e-4932", 0x0000, 0x261247C8F29357F0ull, 0, ""},
      {"1e400", 0x452F, 0xDA763FC8CB9FF9E4ull, 0, ""},         // stepwise
      {"1e308", 0x43FE, 0x8E679C2F5E44FF91ull, 0, ""},         // stepwise
      {"1e-400", 0x3ACE, 0x95FE7E07C91EFAFBull, 0, ""},        // stepwise
      {"1.18e4932", 0x7FFE, 0xFDE7F18A68067524ull, 0, ""},     // stepwise
      {"123456789012345678901234567890", 0x405F,               // stepwise
       0xC77487FB61B9F076ull, 0, ""},
      {"1" + std::string(299, '0'), 0x434A,                    // stepwise
       0xDA3C0F568CC4F3EDull, 0, std::string(45, '0')},
      // Malformed tokens are consumed whole and give 0.0 with 106.
      {".", 0, 0, 106, ""},
      {"1e", 0, 0, 106, ""},
      {"e3", 0, 0, 106, ""},
      {"1.2.3 8", 0, 0, 106, " 8"},
      {"1,5", 0, 0, 106, ""},
      {"$10", 0, 0, 106, ""},
      {"1e3x\r\n", 0, 0, 106, "\r\n"},
      // A real must be there, except after blanks at the very end.
      {"", 0, 0, 106, ""},
      {" ", 0, 0, 0, ""},
      {"\r\n\t", 0, 0, 0, ""},
      {"\x1A", 0, 0, 106, "\x1A"},
      {"  \x1A" "5", 0, 0, 106, "\x1A" "5"},
      {"5\x1A", 0x4001, 0xA000000000000000ull, 0, "\x1A"},
  };
  for (const RealRead& c : cases) {
    for (int shift = 0; shift <= kLastShift; shift++) {
      SCOPED_TRACE("bytes " + Escape(c.bytes) + " shift " + std::to_string(shift));
      Open(c.bytes, shift);
      long double value = -99.0L;
      ReadReal(file_, value);
      EXPECT_EQ(Hex(BitsOf(value)), Hex(ExtBits{c.signExponent, c.significand}));
      EXPECT_EQ(ErrorNumber, c.error);
      EXPECT_EQ(Escape(Unread()), Escape(c.unread));
      ErrorNumber = 0;
      if (HasFailure()) return;
    }
  }
}

TEST_F(ReaderTest, TimeLimitIsRoundedAgainWhenStoredAsDouble) {
  Open("0.1\r\n");
  long double value = 0;
  ReadReal(file_, value);
  ASSERT_EQ(ErrorNumber, 0);
  double stored = ExtToDouble(value);
  uint64_t bits;
  memcpy(&bits, &stored, sizeof bits);
  EXPECT_EQ(bits, 0x3FB999999999999Aull);
}

// Statements of several integer reads in a row: the values each read
// gives, no error, and what stays unread.
struct IntegerSequence {
  std::string name;
  std::string bytes;
  std::vector<int32_t> values;
  std::string unread;
};

std::vector<IntegerSequence> IntegerSequenceCases() {
  std::vector<IntegerSequence> cases = {
      {"blank runs of three kinds", "3\r\n\r\t4 5\r\n\n\n   \t6", {3, 4, 5, 6}, ""},
      // A short last fill leaves the previous fill's bytes behind DataEnd; a
      // number that runs up to DataEnd must end there, however those stale
      // bytes (here "1" and a blank behind the 7) would continue it.
      {"digits never taken from behind the data",
       "1111111111" + std::string(kBufferSize - 10, ' ') + "5 1234567",
       {1111111111, 5, 1234567}, ""},
      // A token ends at 255 bytes; the next read takes the rest.
      {"a long token leaves its tail to the next read",
       std::string(250, '0') + "12345" + "678\r\n", {12345, 678}, "\r\n"},
  };
  // Every blank byte and line end separates two numbers.
  for (int b = 0; b <= 32; b++)
    if (b != kEndMarker)
      cases.push_back({"separator byte " + std::to_string(b),
                       "3" + std::string(1, static_cast<char>(b)) + "4", {3, 4}, ""});
  return cases;
}

TEST_F(ReaderTest, IntegerSequences) {
  for (const IntegerSequence& c : IntegerSequenceCases()) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    for (int32_t expected : c.values) {
      int32_t value = -99;
      ReadInteger(file_, value);
      EXPECT_EQ(value, expected);
    }
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(file_.Position == file_.DataEnd, c.unread.empty());
    EXPECT_EQ(Escape(Unread()), Escape(c.unread));
    ErrorNumber = 0;
  }
}

TEST_F(ReaderTest, BlankRunsSpanManyRefills) {
  std::string blanks;
  for (int i = 0; i < 1200; i++) blanks += " \t\r\n"[i % 4];
  Open(blanks + "42" + blanks + "-7.5" + blanks);
  int32_t integer = 0;
  long double real = 0;
  ReadInteger(file_, integer);
  ReadReal(file_, real);
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(Hex(BitsOf(real)), Hex(BitsOf(-7.5L)));
  ReadInteger(file_, integer);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Unread(), "");
}

TEST_F(ReaderTest, EndMarkerStopsNumbersForGood) {
  Open("5\x1A" "7\r\n");
  int32_t value = 0;
  ReadInteger(file_, value);
  EXPECT_EQ(value, 5);
  for (int i = 0; i < 3; i++) {
    value = -1;
    ReadInteger(file_, value);
    EXPECT_EQ(value, 0);
    SkipLine(file_);
    EXPECT_EQ(ErrorNumber, 0);
  }
  long double real = -1;
  ReadReal(file_, real);
  EXPECT_EQ(ErrorNumber, kErrorBadNumber);
  ErrorNumber = 0;
  // Only a line read moves past it.
  ByteString line;
  ReadLine(file_, line);
  EXPECT_EQ(Text(line), "\x1A" "7");
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(ReaderTest, EndReadLeavesTheRestOfTheLine) {
  Open("3 4\r\n");
  int32_t value = 0;
  ReadInteger(file_, value);
  EXPECT_EQ(value, 3);
  int32_t position = file_.Position;
  // It neither looks at nor changes the number.
  ErrorNumber = 5;
  EndRead(file_);
  EXPECT_EQ(ErrorNumber, 5);
  EXPECT_EQ(file_.Position, position);
  ErrorNumber = 0;
  EndRead(file_);
  ReadInteger(file_, value);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(ErrorNumber, 0);
}

// The reads of one statement, each resetting its destination first.
struct Operation {
  const char* name;
  void (*run)(TextFile& file);
};

void RunReadInteger(TextFile& file) {
  int32_t value = 99;
  ReadInteger(file, value);
  EXPECT_EQ(value, 0);
}
void RunReadReal(TextFile& file) {
  long double value = 9.5L;
  ReadReal(file, value);
  EXPECT_EQ(Hex(BitsOf(value)), Hex(BitsOf(0.0L)));
}
void RunReadLine(TextFile& file) {
  ByteString text = Bs("stale");
  ReadLine(file, text);
  EXPECT_EQ(text.Length, 0);
}
void RunSkipLine(TextFile& file) { SkipLine(file); }

const Operation kOperations[] = {
    {"ReadInteger", RunReadInteger},
    {"ReadReal", RunReadReal},
    {"ReadLine", RunReadLine},
    {"SkipLine", RunSkipLine},
};

TEST_F(ReaderTest, IdleWhileANumberIsPending) {
  const std::string content = "12 34\r\nnext\r\n";
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    Open(content);
    ErrorNumber = 2;
    op.run(file_);
    EXPECT_EQ(ErrorNumber, 2);
    ErrorNumber = 0;
    EXPECT_EQ(Escape(Unread()), Escape(content));
  }
  // A pending number also hides that the file is not open at all.
  TextFile never;
  memset(&never, 0, sizeof never);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    ErrorNumber = 150;
    op.run(never);
    EXPECT_EQ(ErrorNumber, 150);
  }
}

TEST_F(ReaderTest, FileNotOpenForReading) {
  TextFile unassigned;
  memset(&unassigned, 0, sizeof unassigned);
  TextFile named;
  memset(&named, 0, sizeof named);
  AssignText(named, Bs(PathOf("named.txt")));
  TextFile closed;
  memset(&closed, 0, sizeof closed);
  WriteFile(PathOf("closed.txt"), "1\r\n");
  AssignText(closed, Bs(PathOf("closed.txt")));
  OpenTextRead(closed);
  CloseText(closed);
  ASSERT_EQ(ErrorNumber, 0);
  AssignText(file_, Bs(PathOf("out.txt")));
  OpenTextWrite(file_);
  ASSERT_EQ(ErrorNumber, 0);

  struct Case {
    const char* name;
    TextFile* file;
    uint16_t number;
  };
  const Case cases[] = {
      {"unassigned", &unassigned, kErrorNotOpen},
      {"named, never opened", &named, kErrorNotOpen},
      {"closed", &closed, kErrorNotOpen},
      {"open for writing", &file_, kErrorNotForReading},
  };
  for (const Case& c : cases) {
    for (const Operation& op : kOperations) {
      SCOPED_TRACE(std::string(c.name) + ", " + op.name);
      ErrorNumber = 0;
      op.run(*c.file);
      EXPECT_EQ(ErrorNumber, c.number);
    }
  }
  ErrorNumber = 0;
  CloseText(file_);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(ReadFile(PathOf("out.txt")), "");
}

// A file whose platform reads start failing after the bytes already in its
// buffer: the read under way finishes as at the end of the file and leaves
// the fill's number, which only a failed conversion replaces with 106.
class FillFailureTest : public ReaderTest {
 protected:
  void BreakReads() {
    uint32_t code = 0;
    broken_ = PlatformOpen(PathOf("write-only.txt").c_str(), kAccessWrite,
                           kCreateAlways, &code);
    ASSERT_NE(broken_, kNoHandle);
    uint8_t byte;
    uint32_t got = 0;
    ASSERT_FALSE(PlatformRead(broken_, &byte, 1, &got, &code));
    fillNumber_ = PlatformErrorToNumber(code);
    ASSERT_NE(fillNumber_, 0);
    ASSERT_NE(fillNumber_, kErrorBadNumber);
    working_ = file_.Handle;
    file_.Handle = broken_;
  }

  void TearDown() override {
    if (broken_ != kNoHandle) {
      file_.Handle = working_;
      PlatformClose(broken_);
    }
    ReaderTest::TearDown();
  }

  PlatformHandle broken_ = kNoHandle;
  PlatformHandle working_ = kNoHandle;
  uint16_t fillNumber_ = 0;
};

TEST_F(FillFailureTest, FirstFillFails) {
  Open("12\r\n");
  BreakReads();
  int32_t integer = -1;
  ReadInteger(file_, integer);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(ErrorNumber, fillNumber_);
  ErrorNumber = 0;
  long double real = -1;
  ReadReal(file_, real);
  EXPECT_EQ(Hex(BitsOf(real)), Hex(BitsOf(0.0L)));
  EXPECT_EQ(ErrorNumber, kErrorBadNumber);
  ErrorNumber = 0;
  ByteString line = Bs("stale");
  ReadLine(file_, line);
  EXPECT_EQ(line.Length, 0);
  EXPECT_EQ(ErrorNumber, fillNumber_);
  ErrorNumber = 0;
  SkipLine(file_);
  EXPECT_EQ(ErrorNumber, fillNumber_);
}

TEST_F(FillFailureTest, TokenCutByAFailedFill) {
  struct Case {
    std::string tail;  // the last two bytes of the first buffer
    bool valid;        // whether they make a number by themselves
  };
  const Case cases[] = {{"12", true}, {"1x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    int32_t value = c.valid ? 12 : 0;
    for (int asReal = 0; asReal <= 1; asReal++) {
      Open(std::string(254, ' ') + c.tail + "34\r\n");
      ASSERT_TRUE(SkipBlanks(file_));
      ASSERT_EQ(file_.Position, 254);
      BreakReads();
      uint16_t expected = c.valid ? fillNumber_ : kErrorBadNumber;
      if (asReal) {
        long double real = -1;
        ReadReal(file_, real);
        EXPECT_EQ(Hex(BitsOf(real)), Hex(BitsOf(static_cast<long double>(value))));
      } else {
        int32_t integer = -1;
        ReadInteger(file_, integer);
        EXPECT_EQ(integer, value);
      }
      EXPECT_EQ(ErrorNumber, expected);
      ErrorNumber = 0;
      file_.Handle = working_;
      PlatformClose(broken_);
      broken_ = kNoHandle;
    }
  }
}

TEST_F(FillFailureTest, LineCutByAFailedFill) {
  Open("x\n" + std::string(254, 'a') + "bbb\r\nc");
  SkipLine(file_);
  ASSERT_EQ(file_.Position, 2);
  BreakReads();
  ByteString line;
  ReadLine(file_, line);
  EXPECT_EQ(Text(line), std::string(254, 'a'));
  EXPECT_EQ(ErrorNumber, fillNumber_);
  ErrorNumber = 0;
  // The skip stops where the data failed.
  SkipLine(file_);
  EXPECT_EQ(ErrorNumber, fillNumber_);
}

}  // namespace
