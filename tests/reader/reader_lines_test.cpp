// The line reads, ReadLine and SkipLine, through real files with the buffer
// boundary behind every byte: the line-end forms CR, LF, CR LF and LF CR,
// lines longer than 255 bytes, the end marker, and the end of the file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace {

const std::string k255(255, 'a');
const std::string k300 = std::string(255, 'b') + std::string(45, 'c');

struct LineScript {
  std::string bytes;
  // What each ReadLine gives, every one followed by a SkipLine.
  std::vector<std::string> lines;
  std::string unread;
};

TEST_F(ReaderTest, ReadLineThenSkipLineAtEveryBufferBoundary) {
  const std::vector<LineScript> cases = {
      {"abc\r\nnext", {"abc", "next"}, ""},
      {"abc\nnext", {"abc", "next"}, ""},
      {"abc\rnext", {"abc", "next"}, ""},
      // LF CR is two line ends, the second an empty line.
      {"abc\n\rdef", {"abc", "", "def"}, ""},
      // The last line needs no line end; beyond it, empty texts.
      {"abc", {"abc", "", ""}, ""},
      {"\r\nx\r\n", {"", "x", ""}, ""},
      {"", {"", ""}, ""},
      // Blanks are text, trailing ones included.
      {" a\tb  \t\r\n", {" a\tb  \t"}, ""},
      // A longer line gives its first 255 bytes; SkipLine drops the rest.
      {k300 + "\r\nnext\r\n", {k300.substr(0, 255), "next"}, ""},
      {k255 + "\r\nnext", {k255, "next"}, ""},
      {k255 + "\nnext", {k255, "next"}, ""},
      // Byte 26 is text for ReadLine, where SkipLine stops in front of it.
      {"a\x1A" "b\r\nc", {"a\x1A" "b", "c"}, ""},
      {k255 + "\x1A" "rest\r\nnext", {k255, "\x1A" "rest", "next"}, ""},
      {"ab\x1A" "cd\r\nx", {"ab\x1A" "cd", "x"}, ""},
  };
  for (const LineScript& c : cases) {
    for (int shift = 0; shift <= kLastShift; shift++) {
      SCOPED_TRACE("bytes " + Escape(c.bytes) + " shift " + std::to_string(shift));
      Open(c.bytes, shift);
      for (size_t i = 0; i < c.lines.size(); i++) {
        ByteString text;
        ReadLine(file_, text);
        EXPECT_EQ(Escape(Text(text)), Escape(c.lines[i])) << "line " << i + 1;
        SkipLine(file_);
      }
      EXPECT_EQ(ErrorNumber, 0);
      EXPECT_EQ(Escape(Unread()), Escape(c.unread));
      ErrorNumber = 0;
      if (HasFailure()) return;
    }
  }
}

struct SkipScript {
  std::string bytes;
  int skips;
  std::string unread;
};

TEST_F(ReaderTest, SkipLineAtEveryBufferBoundary) {
  const std::vector<SkipScript> cases = {
      {"", 3, ""},
      {"abc", 1, ""},
      {"abc\r", 1, ""},
      {"7 8 and more text\r\nnext", 1, "next"},
      {"\rX", 1, "X"},
      {"\nX", 1, "X"},
      {"\r\nX", 1, "X"},
      {"\n\rX", 1, "\rX"},
      {"\n\rX", 2, "X"},
      {"\r\r\nX", 1, "\r\nX"},
      {"\r\n\nX", 1, "\nX"},
      {std::string(1000, 'z') + "\nX", 1, "X"},
      // The end marker stops every skip in front of it.
      {"ab\x1A" "cd\r\nx", 1, "\x1A" "cd\r\nx"},
      {"ab\x1A" "cd\r\nx", 3, "\x1A" "cd\r\nx"},
      {"\x1A\r\n", 2, "\x1A\r\n"},
      {"abc\r\x1A", 1, "\x1A"},
  };
  for (const SkipScript& c : cases) {
    for (int shift = 0; shift <= kLastShift; shift++) {
      SCOPED_TRACE("bytes " + Escape(c.bytes) + " shift " + std::to_string(shift) +
                   " skips " + std::to_string(c.skips));
      Open(c.bytes, shift);
      for (int i = 0; i < c.skips; i++) SkipLine(file_);
      EXPECT_EQ(ErrorNumber, 0);
      EXPECT_EQ(Escape(Unread()), Escape(c.unread));
      ErrorNumber = 0;
      if (HasFailure()) return;
    }
  }
}

// A line feed ends the skip without a look at the next byte, so a console
// or pipe is never asked for the next line before the caller reads it: a
// line feed that ends the buffer leaves it used up, not refilled.
TEST_F(ReaderTest, SkipLineDoesNotReadPastALineFeed) {
  Open(std::string(255, 'a') + "\n" + "next\r\n");
  SkipLine(file_);
  EXPECT_EQ(file_.Position, 256);
  EXPECT_EQ(file_.DataEnd, 256);
  ByteString text;
  ReadLine(file_, text);
  EXPECT_EQ(Text(text), "next");
}

// AtTextEnd answers whether anything but the end is left, at every buffer
// boundary, and never consumes a byte.
TEST_F(ReaderTest, AtTextEndConsumesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    bool atEnd;
  } cases[] = {
      {"empty", "", true},
      {"end marker", "\x1A" "5", true},
      {"a blank", " ", false},
      {"a line end", "\r\n", false},
      {"a number", "7", false},
  };
  for (const Case& c : cases) {
    for (int shift = 0; shift <= kLastShift; shift++) {
      Open(c.bytes, shift);
      EXPECT_EQ(AtTextEnd(file_), c.atEnd) << c.name << " at shift " << shift;
      EXPECT_EQ(ErrorNumber, 0) << c.name;
      EXPECT_EQ(Unread(), c.bytes) << c.name << " at shift " << shift;
    }
  }
}

TEST_F(ReaderTest, NumbersThenTheRestOfTheLine) {
  Open("7 8 trailing words\r\n9\r\n");
  int32_t a = 0, b = 0, c = 0;
  ReadInteger(file_, a);
  ReadInteger(file_, b);
  SkipLine(file_);
  ReadInteger(file_, c);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(ErrorNumber, 0);
}

}  // namespace
