// ReadIntegerPairLines, the read statement "ReadInteger, ReadInteger,
// SkipLine" made for many lines in one call: which forms of a line it
// takes, and that over a file of lines of every form, with the buffer
// boundary at every place, it leaves every value, error number and the
// buffer itself exactly as the three operations do when it takes a line,
// and nothing changed when it does not.
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reader/reader_fixture.h"

namespace {

using namespace std::string_literals;

struct PairForm {
  std::string line;
  bool taken;
  int32_t x, y;
  std::string left;  // of the line, what a taken read leaves unread
};

// Each line is followed by another, so that the byte after a carriage
// return is data.
const std::string kNextLine = "9 9\r\n";

// Every form of a line that the pair lines tell apart: those they take, and
// those they leave to the three operations.
const std::vector<PairForm>& PairForms() {
  static const std::vector<PairForm> cases = {
      {"1 2\r\n", true, 1, 2, ""},
      {"-1518500249 1518500249\r\n", true, -1518500249, 1518500249, ""},
      {"+7 -0\n", true, 7, 0, ""},
      {" 5 6\r\n", true, 5, 6, ""},
      {"5\t6\r\n", true, 5, 6, ""},
      {"\r5 6\r\n", true, 5, 6, ""},  // a carriage return is a blank before a number
      {"5 6\n\r", true, 5, 6, "\r"},  // the line feed ends the line
      {"2147483647 -2147483648\r\n", true, INT32_MAX, INT32_MIN, ""},
      {"000000000000001 -2\r\n", true, 1, -2, ""},  // fifteen digits
      {"0 0\r\n", true, 0, 0, ""},
      // Forms that the three operations read too, but not in one step.
      {"  5 6\r\n", false, 0, 0, ""},
      {"5  6\r\n", false, 0, 0, ""},
      {"5 6 \r\n", false, 0, 0, ""},
      {"5 6 7\r\n", false, 0, 0, ""},
      {"5 6\r7 8\r\n", false, 0, 0, ""},  // a carriage return alone ends the line
      {"5\r\n6\r\n", false, 0, 0, ""},    // the second number on the next line
      {"0000000000000001 2\r\n", false, 0, 0, ""},  // sixteen digits
      {"000000000000007 000000000000008\r\n", false, 0, 0, ""},  // longer than 32 bytes
      {"$10 2\r\n", false, 0, 0, ""},
      {"0x1 2\r\n", false, 0, 0, ""},
      {"1 %10\r\n", false, 0, 0, ""},
      {"\r\n", false, 0, 0, ""},
      {"\n" + std::string(40, '7') + "\r\n", false, 0, 0, ""},  // digits up to the window's end
      {"7\r\n", false, 0, 0, ""},
      // Forms whose reading fails or stops: left to the three operations,
      // which report them.
      {"2147483648 1\r\n", false, 0, 0, ""},
      {"1 -2147483649\r\n", false, 0, 0, ""},
      {"1.5 2\r\n", false, 0, 0, ""},
      {"1 2x\r\n", false, 0, 0, ""},
      {"1e3 2\r\n", false, 0, 0, ""},
      {"- 2\r\n", false, 0, 0, ""},
      {"1 2x\n", false, 0, 0, ""},
      {"1 2\x1A\r\n", false, 0, 0, ""},
      {"1 2\x1A\n", false, 0, 0, ""},
      {"1 \x1A" "2\r\n", false, 0, 0, ""},
  };
  return cases;
}

TEST_F(ReaderTest, PairLinesTakeTheCommonFormAndNoOther) {
  for (const PairForm& c : PairForms()) {
    SCOPED_TRACE("line " + Escape(c.line));
    // Behind a line feed that fills the buffer: the pair lines read only
    // what the buffer holds.
    Open(c.line + kNextLine, 1);
    int32_t xs[2] = {-99, -99};
    int32_t ys[2] = {-99, -99};
    EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 1), c.taken ? 1 : 0);
    EXPECT_EQ(ErrorNumber, 0);
    if (c.taken) {
      EXPECT_EQ(xs[0], c.x);
      EXPECT_EQ(ys[0], c.y);
      EXPECT_EQ(Escape(Unread()), Escape(c.left + kNextLine));
    } else {
      EXPECT_EQ(xs[0], -99);
      EXPECT_EQ(ys[0], -99);
      EXPECT_EQ(Escape(Unread()), Escape(c.line + kNextLine));
    }
  }
}

TEST_F(ReaderTest, PairLinesReadUpToTheCountAndStopAtTheFirstOtherLine) {
  Open("1 2\r\n3 4\r\n5 6\r\n7  8\r\n9 10\r\n", 1);
  int32_t xs[8] = {}, ys[8] = {};
  EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 0), 0);
  EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 2), 2);
  EXPECT_EQ(xs[1], 3);
  EXPECT_EQ(ys[1], 4);
  EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 8), 1);
  EXPECT_EQ(xs[0], 5);
  EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 8), 0);
  EXPECT_EQ(Escape(Unread()), Escape("7  8\r\n9 10\r\n"));
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(ReaderTest, PairLinesLeaveAPendingNumberAndUnreadableFilesAlone) {
  int32_t xs[1] = {-99}, ys[1] = {-99};
  Open("1 2\r\n3 4\r\n", 1);
  ErrorNumber = 5;
  EXPECT_EQ(ReadIntegerPairLines(file_, xs, ys, 1), 0);
  EXPECT_EQ(ErrorNumber, 5);
  ErrorNumber = 0;
  EXPECT_EQ(Escape(Unread()), Escape("1 2\r\n3 4\r\n"));
  // Not open, or open for writing: nothing happens and no number is set;
  // the operations one by one report it.
  TextFile closed;
  memset(&closed, 0, sizeof closed);
  EXPECT_EQ(ReadIntegerPairLines(closed, xs, ys, 1), 0);
  EXPECT_EQ(ErrorNumber, 0);
  TextFile writing;
  AssignText(writing, Bs(PathOf("out.txt")));
  OpenTextWrite(writing);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(ReadIntegerPairLines(writing, xs, ys, 1), 0);
  EXPECT_EQ(ErrorNumber, 0);
  CloseText(writing);
  EXPECT_EQ(xs[0], -99);
}

void OpenShifted(TextFile& f, const std::string& path, int shift) {
  AssignText(f, Bs(path));
  OpenTextRead(f);
  ASSERT_EQ(ErrorNumber, 0);
  if (shift > 0) SkipLine(f);
}

// Lines of 18 bytes, so that one in fourteen crosses the end of a buffer:
// where the platform holds the next Fill's bytes read ahead (a file opened
// while a read-ahead block is free), one call reads on across every buffer
// end and leaves the buffer as the three operations do; where it does not
// (a file opened while every block is taken), the call stops at the first
// line that crosses, having refilled nothing.
TEST_F(ReaderTest, PairLinesReadOnAcrossABufferEndOnlyWhereTheNextFillIsKnown) {
  const int kLines = 400;
  std::string content;
  for (int i = 0; i < kLines; i++) content += std::to_string(1000000 + i) + " -7654321\r\n";
  ASSERT_EQ(content.size(), 18u * kLines);
  WriteFile(PathOf("pairs.txt"), "\n" + content);
  std::vector<int32_t> xs(kLines), ys(kLines);

  TextFile a, b;
  // Each file starts with a line that the three operations read, so that
  // its first Fill, which nothing can foresee, is made.
  OpenShifted(a, PathOf("pairs.txt"), 1);
  OpenShifted(b, PathOf("pairs.txt"), 1);
  ASSERT_EQ(ReadIntegerPairLines(a, xs.data(), ys.data(), kLines), kLines);
  for (int i = 0; i < kLines; i++) {
    int32_t x = 0, y = 0;
    ReadInteger(b, x);
    ReadInteger(b, y);
    SkipLine(b);
    ASSERT_EQ(xs[i], x) << "line " << i;
    ASSERT_EQ(ys[i], y) << "line " << i;
  }
  EXPECT_EQ(xs[kLines - 1], 1000000 + kLines - 1);
  EXPECT_EQ(ys[kLines - 1], -7654321);
  EXPECT_EQ(a.BufferStart, b.BufferStart);
  EXPECT_EQ(a.Position, b.Position);
  EXPECT_EQ(a.DataEnd, b.DataEnd);
  EXPECT_EQ(memcmp(a.Buffer, b.Buffer, sizeof a.Buffer), 0);
  EXPECT_EQ(ErrorNumber, 0);
  CloseText(a);
  CloseText(b);

  // Every read-ahead block taken by other open files (more than the
  // backends have): the pair file is read directly.
  const int kOthers = 12;
  TextFile others[kOthers];
  for (int i = 0; i < kOthers; i++) {
    WriteFile(PathOf("other.txt"), "x");
    AssignText(others[i], Bs(PathOf("other.txt")));
    OpenTextRead(others[i]);
    ASSERT_EQ(ErrorNumber, 0);
  }
  OpenShifted(a, PathOf("pairs.txt"), 1);
  ASSERT_EQ(ReadIntegerPairLines(a, xs.data(), ys.data(), kLines), 255 / 18);
  EXPECT_EQ(a.BufferStart, 0);
  EXPECT_EQ(a.Position, 1 + 18 * (255 / 18));
  EXPECT_EQ(ReadIntegerPairLines(a, xs.data(), ys.data(), kLines), 0);
  // The three operations take the crossing line; then the calls go on.
  int32_t x = 0, y = 0;
  ReadInteger(a, x);
  ReadInteger(a, y);
  SkipLine(a);
  EXPECT_EQ(x, 1000000 + 255 / 18);
  EXPECT_EQ(ReadIntegerPairLines(a, xs.data(), ys.data(), 2), 2);
  EXPECT_EQ(xs[1], 1000000 + 255 / 18 + 2);
  EXPECT_EQ(ErrorNumber, 0);
  CloseText(a);
  for (TextFile& f : others) CloseText(f);
}

// A file of point lines: mostly of the common form, with every sign,
// blank and line end it allows and numbers of every length, and among them
// every other form of line, malformed numbers included.
std::string MixedLines(uint32_t seed, int lines) {
  std::mt19937 rng(seed);
  auto number = [&]() {
    std::string sign = rng() % 3 == 0 ? "-" : rng() % 8 == 0 ? "+" : "";
    uint32_t digits = 1 + rng() % 10;
    std::string text;
    for (uint32_t i = 0; i < digits; i++) text += static_cast<char>('0' + rng() % 10);
    if (rng() % 16 == 0) text = std::string(rng() % 6, '0') + text;
    return sign + text;
  };
  const char* odd[] = {"  1 2\r\n", "1  2\r\n", "1 2 \r\n", "1 2\r", "1\r\n", "\r\n",
                       "$1F 2\r\n", "1.5 2\r\n", "2147483648 1\r\n", "1 2 3\r\n",
                       "12345678901234567 1\r\n", "x 1\r\n", "\t7\t8\n", "5 6\n\r",
                       "1 2x\n", "1 2 \n"};
  std::string s;
  for (int i = 0; i < lines; i++) {
    if (rng() % 10 == 0) {
      s += odd[rng() % (sizeof odd / sizeof odd[0])];
      continue;
    }
    s += (rng() % 20 == 0 ? " " : "") + number() + (rng() % 20 == 0 ? "\t" : " ") + number() +
         (rng() % 4 == 0 ? "\n" : "\r\n");
  }
  return s;
}

// Two readings of one file side by side: the pair lines with counts drawn
// by `count`, the three operations one by one. Wherever the pair lines stop
// short, both go on with the three operations, as a caller does; every
// value, every error number and the whole buffer state must agree after
// every step. Returns the lines the pair lines took. With `intoPairs` the
// lines are read by ReadIntegerPairs, each into two neighbouring elements.
template <typename Count>
int ReadSideBySide(const std::string& path, int shift, Count count, bool intoPairs = false) {
  TextFile a, b;
  OpenShifted(a, path, shift);
  OpenShifted(b, path, shift);
  int taken = 0;
  int steps = 0;
  for (;;) {
    // Both files are asked, as asking refills a used-up buffer.
    const bool endA = AtTextEnd(a);
    const bool endB = AtTextEnd(b);
    EXPECT_EQ(endA, endB);
    if (endA || endA != endB) break;
    if (++steps > 100000) {
      ADD_FAILURE() << "no end after " << steps << " steps";
      break;
    }
    std::vector<int32_t> xs(5000), ys(5000), pairs(10000);
    const int32_t asked = count();
    const int32_t got = intoPairs ? ReadIntegerPairs(a, pairs.data(), asked)
                                  : ReadIntegerPairLines(a, xs.data(), ys.data(), asked);
    if (intoPairs) {
      for (int32_t k = 0; k < got && k < asked; k++) {
        xs[k] = pairs[2 * k];
        ys[k] = pairs[2 * k + 1];
      }
    }
    EXPECT_GE(got, 0);
    EXPECT_LE(got, asked);
    EXPECT_EQ(ErrorNumber, 0);
    if (got < 0 || got > asked || ErrorNumber != 0) break;
    taken += got;
    for (int32_t k = 0; k < got; k++) {
      int32_t x = -99, y = -99;
      ReadInteger(b, x);
      ReadInteger(b, y);
      SkipLine(b);
      EXPECT_EQ(ErrorNumber, 0);
      EXPECT_EQ(x, xs[k]);
      EXPECT_EQ(y, ys[k]);
      if (ErrorNumber != 0 || x != xs[k] || y != ys[k]) return taken;
    }
    EXPECT_EQ(a.Position, b.Position) << "got " << got << " of " << asked << " step " << steps;
    EXPECT_EQ(a.BufferStart, b.BufferStart);
    EXPECT_EQ(a.DataEnd, b.DataEnd);
    EXPECT_EQ(memcmp(a.Buffer, b.Buffer, sizeof a.Buffer), 0);
    if (a.Position != b.Position || a.BufferStart != b.BufferStart || a.DataEnd != b.DataEnd)
      return taken;
    if (got == asked) continue;
    // One statement by the three operations on both files.
    for (int op = 0; op < 3; op++) {
      int32_t va = -99, vb = -99;
      if (op < 2) {
        ReadInteger(a, va);
        uint16_t ea = TakeErrorNumber();
        ReadInteger(b, vb);
        EXPECT_EQ(TakeErrorNumber(), ea);
        EXPECT_EQ(va, vb);
      } else {
        SkipLine(a);
        uint16_t ea = TakeErrorNumber();
        SkipLine(b);
        EXPECT_EQ(TakeErrorNumber(), ea);
      }
      EXPECT_EQ(a.Position, b.Position);
      EXPECT_EQ(a.DataEnd, b.DataEnd);
      if (a.Position != b.Position || a.DataEnd != b.DataEnd) return taken;
    }
  }
  CloseText(a);
  CloseText(b);
  EXPECT_EQ(TakeErrorNumber(), 0);
  return taken;
}

// With counts from 1 to 20, the buffer boundary at every place.
TEST_F(ReaderTest, PairLinesEqualTheThreeOperationsAtEveryBufferBoundary) {
  const std::string content = MixedLines(7, 120);
  int taken = 0;
  for (int shift = 0; shift <= kLastShift; shift++) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::string prefix = shift > 0 ? std::string(shift - 1, 'x') + "\n" : "";
    WriteFile(PathOf("pairs.txt"), prefix + content);
    std::mt19937 rng(shift);
    taken += ReadSideBySide(PathOf("pairs.txt"), shift,
                            [&rng] { return 1 + static_cast<int32_t>(rng() % 20); });
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  // Nine lines in ten are of the common form, some too long for one step;
  // more than half of all lines were taken.
  EXPECT_GT(taken, 60 * (kLastShift + 1));
}

// Long runs of the common form, read on across many buffer ends in one
// call, and across the end of the platform's read-ahead block (64 KiB),
// where the bytes behind it are not held and the lines stop for the three
// operations: the block's end at every place of a line, with counts from 1
// to 5000.
TEST_F(ReaderTest, PairLinesEqualTheThreeOperationsAcrossTheReadAheadBlock) {
  std::mt19937 gen(23);
  std::string common;
  while (common.size() < 80000) {
    auto number = [&gen] {
      std::string sign = gen() % 2 == 0 ? "-" : "";
      std::string text = std::to_string(1 + gen() % 9);
      for (uint32_t i = gen() % 10; i > 0; i--) text += static_cast<char>('0' + gen() % 10);
      return sign + text.substr(0, 10);
    };
    std::string x = number(), y = number();
    if (x.size() == 11 || (x.size() == 10 && x > "2147483647")) x = "2147483647";
    if (y.size() == 11 || (y.size() == 10 && y > "2147483647")) y = "-2147483648";
    common += x + " " + y + (gen() % 8 == 0 ? "\n" : "\r\n");
  }
  const std::string content = MixedLines(8, 60) + common + MixedLines(9, 60);
  int taken = 0;
  for (int shift = 0; shift <= 40; shift++) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::string prefix = shift > 0 ? std::string(shift - 1, 'x') + "\n" : "";
    WriteFile(PathOf("pairs.txt"), prefix + content);
    std::mt19937 rng(shift);
    const int32_t counts[] = {1, 7, 20, 64, 500, 5000};
    taken += ReadSideBySide(PathOf("pairs.txt"), shift,
                            [&rng, &counts] { return counts[rng() % 6]; });
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  // Nearly every line of the long run was taken.
  EXPECT_GT(taken, 41 * 4000);
}

// Lines read straight from the read-ahead block: every form of line right
// behind one of the common form and before another, among lines of the
// form of every length from 4 to 32 bytes; the file shifted by 0 to 70
// bytes, so that each line starts at 71 offsets of a buffer and line feeds
// fall on every byte of a window. Read by both calls with counts that leave
// one line or several, held against the three operations.
TEST_F(ReaderTest, PairLinesEqualTheThreeOperationsBesideEveryFormAndLength) {
  std::string common;
  std::mt19937 gen(64);
  // Lines of the form from "7 3\n" (4 bytes) to 32 bytes, in changing
  // orders; long numbers are mostly leading zeros, so that they stay within
  // range.
  std::vector<std::string> lengths;
  for (int total = 4; total <= 32; total++) {
    const bool crlf = total % 2 == 1;
    const int digits = total - 1 - (crlf ? 2 : 1);  // both numbers' bytes
    const int xs = (digits + 1) / 2, ys = digits - xs;
    std::string x = std::string(xs - 1, '0') + "7", y = std::string(ys - 1, '0') + "3";
    if (xs > 1 && gen() % 2 == 0) x[0] = '-';
    if (ys > 1 && gen() % 3 == 0) y[0] = '+';
    lengths.push_back(x + " " + y + (crlf ? "\r\n" : "\n"));
    EXPECT_EQ(lengths.back().size(), static_cast<size_t>(total));
  }
  for (int round = 0; round < 4; round++)
    for (size_t i = 0; i < lengths.size(); i++)
      common += lengths[(i * 7 + round * 5) % lengths.size()];
  std::string content = common;
  for (const PairForm& c : PairForms())
    content += "12 -34\r\n" + c.line + kNextLine + common.substr(0, 200);
  int taken = 0;
  for (int shift = 0; shift <= 70; shift++) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::string prefix = shift > 0 ? std::string(shift - 1, 'x') + "\n" : "";
    WriteFile(PathOf("pairs.txt"), prefix + content);
    for (bool intoPairs : {false, true}) {
      std::mt19937 rng(shift * 2 + (intoPairs ? 1 : 0));
      const int32_t counts[] = {1, 2, 3, 5, 64, 3000};
      taken += ReadSideBySide(
          PathOf("pairs.txt"), shift, [&rng, &counts] { return counts[rng() % 6]; }, intoPairs);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
  // Nearly every line is of the form: 116 common lines, and about 13 around
  // each of the 34 forms.
  EXPECT_GT(taken, 71 * 2 * 500);
}

// A line of the form but for its length, 33 bytes, is left to the three
// operations also where the lines around it are read straight from the
// read-ahead block (held there as whole Fills), wherever it falls in a
// buffer's last 64 bytes; the lines before it are all taken.
TEST_F(ReaderTest, PairLinesStopAtALineLongerThan32BytesInTheReadAheadBlock) {
  const std::string kLong = "-000000000000007 +0000000000003\r\n";
  ASSERT_EQ(kLong.size(), 33u);
  std::string filler;
  for (int i = 0; i < 100; i++) filler += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
  const std::string rest = kLong + filler;
  // From shift 1 on: a file's first Fill is made by the operations.
  for (int shift = 1; shift <= 71; shift++) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    Open(filler + "5 6\r\n" + rest, shift);
    std::vector<int32_t> pairs(400);
    int32_t taken = 0, got;
    while ((got = ReadIntegerPairs(file_, pairs.data(), 150)) > 0) taken += got;
    EXPECT_EQ(taken, 101);
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(Escape(Unread()), Escape(rest));
    CloseText(file_);
  }
}

// ReadIntegerPairs reads the same lines as ReadIntegerPairLines, into
// neighbouring elements: held against the three operations at every
// buffer boundary, and across the read-ahead block's end.
TEST_F(ReaderTest, PairsIntoOneArrayEqualTheThreeOperations) {
  const std::string mixed = MixedLines(5, 120);
  std::string common;
  for (int i = 0; common.size() < 70000; i++)
    common += std::to_string(i * 7919 % 2000000) + " -" + std::to_string(i) + "\r\n";
  int taken = 0;
  for (int shift = 0; shift <= kLastShift; shift++) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::string prefix = shift > 0 ? std::string(shift - 1, 'x') + "\n" : "";
    std::mt19937 rng(shift);
    WriteFile(PathOf("pairs.txt"), prefix + mixed);
    taken += ReadSideBySide(
        PathOf("pairs.txt"), shift, [&rng] { return 1 + static_cast<int32_t>(rng() % 20); }, true);
    if (shift % 8 == 0) {
      WriteFile(PathOf("pairs.txt"), prefix + common + mixed);
      taken += ReadSideBySide(
          PathOf("pairs.txt"), shift, [&rng] { return 1 + static_cast<int32_t>(rng() % 900); },
          true);
    }
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  EXPECT_GT(taken, 33 * 3000);
}

}  // namespace
