// The witness of every verdict, as CheckTest finds it and WitnessLine words
// it: one test judged in this process through PrepareOneTest, the verdict
// and the line checked together. Fatal errors of the check run in a child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/triangle/triangle.h"
#include "textio/win1250.h"
#include "kvalor/kvalor.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"
#include "tests/support/one_test_fixture.h"

namespace {

std::string Text(const ByteString& s) {
  return std::string(reinterpret_cast<const char*>(s.Bytes), s.Length);
}

ByteString ToBytes(const std::string& text) {
  ByteString s;
  s.Length = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); i++) s.Bytes[i] = static_cast<uint8_t>(text[i]);
  return s;
}

// The right triangle (0,0), (10,0), (0,10) around q = (1,1), corners a, b,
// with extra points appended after the three.
std::string Triangle3(int a, int b, const std::vector<std::string>& extra = {},
                      const std::string& q = "1 1") {
  std::vector<std::string> lines = {std::to_string(3 + extra.size()) + " " + q + " " +
                                        std::to_string(a) + " " + std::to_string(b),
                                    "0 0", "10 0", "0 10"};
  for (const std::string& e : extra) lines.push_back(e);
  return Crlf(lines);
}

// The triangle as WitnessLine names it, for Triangle3(1, 2) and (2, 1).
const std::string kAbc = "the triangle a = 1 (0, 0), b = 2 (10, 0), c = 3 (0, 10)";
const std::string kBac = "the triangle a = 2 (10, 0), b = 1 (0, 0), c = 3 (0, 10)";

class WitnessTest : public OneTestFixture<> {
 protected:

  // Judges one test; the verdict of item 1 afterwards.
  std::string Judge(const std::string& input, const std::string& output) {
    WriteFile(dir_ + "/test.in", input);
    WriteFile(dir_ + "/answer", output);
    EndOneTest();
    EXPECT_EQ(PrepareOneTest((dir_ + "/test.in").c_str(), (dir_ + "/answer").c_str()),
              kOneTestReady);
    CheckTest();
    const VerdictText& v = Task.Messages[1][1];
    std::string verdict(reinterpret_cast<const char*>(v.Bytes), v.Length);
    // The check records the row of its verdict beside the text.
    const VerdictRow* kind = Task.Kinds[1][1];
    EXPECT_NE(kind, nullptr) << verdict;
    if (kind != nullptr) {
      EXPECT_EQ(kind->Text, verdict);
    }
    return verdict;
  }
};

struct WitnessCase {
  const char* name;
  std::string input;
  std::string output;
  std::string verdict;
  std::string line;
};

TEST_F(WitnessTest, EveryVerdictNamesItsWitness) {
  const std::string n3 = ", not a point number within 1..3";
  const std::vector<WitnessCase> cases = {
      {"correct", Triangle3(1, 2), "3\r\n", kHelyes,
       "q (1, 1) lies strictly inside " + kAbc +
           ", and no other point lies inside it or on its border"},
      // The answer's first token, where it starts and what of it is shown.
      {"format error", Triangle3(1, 2), "12abc\r\n", kFormat,
       "the answer's first token, \"12abc\" at offset 0, is not an integer"},
      {"format error after blanks", Triangle3(1, 2), " \r\n  3x 4", kFormat,
       "the answer's first token, \"3x\" at offset 5, is not an integer"},
      {"format error, bytes shown escaped", Triangle3(1, 2), "\xEF\xBB\xBF" "5\"\\", kFormat,
       "the answer's first token, \"\\xEF\\xBB\\xBF5\\x22\\x5C\" at offset 0, is not an "
       "integer"},
      {"format error, a long number cut short", Triangle3(1, 2), "12345678901234567890",
       kFormat,
       "the answer's first token, \"1234567890123456...\" (20 bytes) at offset 0, is not "
       "an integer"},
      {"format error, beyond one read", Triangle3(1, 2), std::string(300, '1'), kFormat,
       "the answer's first token, \"1111111111111111...\" (at least 255 bytes) at offset "
       "0, is not an integer"},
      // No number at all.
      {"empty output", Triangle3(1, 2), "", kIndex,
       "the output is empty: the answer reads as 0" + n3},
      {"blanks only", Triangle3(1, 2), " \t\r\n", kIndex,
       "the output holds only blanks (4 bytes): the answer reads as 0" + n3},
      {"end marker first", Triangle3(1, 2), " \x1A" "3", kIndex,
       "the output holds no number before its end marker (byte 26 at offset 1): the "
       "answer reads as 0" + n3},
      // Indices.
      {"c = n + 1", Triangle3(1, 2), "4", kIndex, "the answer 4 is not a point number within 1..3"},
      {"c = 0 written", Triangle3(1, 2), "0\r\n", kIndex,
       "the answer 0 is not a point number within 1..3"},
      {"negative c", Triangle3(1, 2), "-1", kIndex,
       "the answer -1 is not a point number within 1..3"},
      {"c in another form", Triangle3(1, 2), "$A", kIndex,
       "the answer \"$A\" reads as 10" + n3},
      {"c = a", Triangle3(1, 2), "1", kCorner,
       "the answer 1 is the corner a = 1 (0, 0) itself; c must be a third point"},
      {"c = b", Triangle3(1, 2), "2", kCorner,
       "the answer 2 is the corner b = 2 (10, 0) itself; c must be a third point"},
      // q against each side, in the check's order.
      {"q outside ab", Triangle3(1, 2, {}, "1 -1"), "3", kOutside,
       "q (1, -1) lies outside side ab of " + kAbc},
      {"q outside bc", Triangle3(1, 2, {}, "20 20"), "3", kOutside,
       "q (20, 20) lies outside side bc of " + kAbc},
      {"q outside ca", Triangle3(1, 2, {}, "-1 1"), "3", kOutside,
       "q (-1, 1) lies outside side ca of " + kAbc},
      {"q beyond ab and bc: the first side", Triangle3(1, 2, {}, "20 -5"), "3", kOutside,
       "q (20, -5) lies outside side ab of " + kAbc},
      {"q on side ab", Triangle3(1, 2, {}, "5 0"), "3", kOutside,
       "q (5, 0) lies on side ab of " + kAbc},
      {"q on the line of ab", Triangle3(1, 2, {}, "20 0"), "3", kOutside,
       "q (20, 0) lies on the line of side ab, beyond corner b, of " + kAbc},
      {"q below a on the line of ca: ab fails first", Triangle3(1, 2, {}, "0 -4"), "3",
       kOutside,
       "q (0, -4) lies outside side ab of " + kAbc},
      {"q on the line of bc, beyond c", Triangle3(1, 2, {}, "-10 20"), "3", kOutside,
       "q (-10, 20) lies on the line of side bc, beyond corner c, of " + kAbc},
      {"q at corner c", Triangle3(1, 2, {}, "0 10"), "3", kOutside,
       "q (0, 10) lies on corner c (side bc) of " + kAbc},
      {"q at corner a", Triangle3(1, 2, {}, "0 0"), "3", kOutside,
       "q (0, 0) lies on corner a (side ab) of " + kAbc},
      {"collinear corners", Crlf({"3 1 1 1 2", "0 0", "10 0", "20 0"}), "3", kOutside,
       "q (1, 1) lies outside side ca of the triangle a = 1 (0, 0), b = 2 (10, 0), c = 3 "
       "(20, 0); the corners are collinear"},
      // Clockwise corners: the sides keep their names, the check's order
      // becomes ab, ca, bc.
      {"clockwise, q outside bc", Triangle3(2, 1, {}, "-1 1"), "3", kOutside,
       "q (-1, 1) lies outside side bc of " + kBac},
      {"clockwise, q outside ca", Triangle3(2, 1, {}, "20 20"), "3", kOutside,
       "q (20, 20) lies outside side ca of " + kBac},
      {"clockwise, a point on side ca", Triangle3(2, 1, {"5 5"}), "3", kInside,
       "point 4 (5, 5) lies on side ca of " + kBac},
      {"clockwise, a point on corner b", Triangle3(2, 1, {"0 0"}), "3", kInside,
       "point 4 (0, 0) lies on corner b of " + kBac},
      {"clockwise, correct", Triangle3(2, 1), "3", kHelyes,
       "q (1, 1) lies strictly inside " + kBac +
           ", and no other point lies inside it or on its border"},
      // Points inside.
      {"a point strictly inside", Triangle3(1, 2, {"2 3"}), "3", kInside,
       "point 4 (2, 3) lies strictly inside " + kAbc},
      {"a point on side ab", Triangle3(1, 2, {"5 0"}), "3", kInside,
       "point 4 (5, 0) lies on side ab of " + kAbc},
      {"a point on side bc", Triangle3(1, 2, {"5 5"}), "3", kInside,
       "point 4 (5, 5) lies on side bc of " + kAbc},
      {"a point on side ca", Triangle3(1, 2, {"0 5"}), "3", kInside,
       "point 4 (0, 5) lies on side ca of " + kAbc},
      {"a point on corner a", Triangle3(1, 2, {"0 0"}), "3", kInside,
       "point 4 (0, 0) lies on corner a of " + kAbc},
      {"a point on corner b", Triangle3(1, 2, {"10 0"}), "3", kInside,
       "point 4 (10, 0) lies on corner b of " + kAbc},
      {"a point on corner c", Triangle3(1, 2, {"0 10"}), "3", kInside,
       "point 4 (0, 10) lies on corner c of " + kAbc},
      {"a point at q", Triangle3(1, 2, {"1 1"}), "3", kInside,
       "point 4 (1, 1), at q, lies strictly inside " + kAbc},
      {"the first of two inside points", Triangle3(1, 2, {"50 50", "3 3", "2 2"}), "3",
       kInside, "point 5 (3, 3) lies strictly inside " + kAbc},
      {"a point before the corners in the scan",
       Crlf({"4 1 1 2 3", "2 2", "0 0", "10 0", "0 10"}), "4", kInside,
       "point 1 (2, 2) lies strictly inside the triangle a = 2 (0, 0), b = 3 (10, 0), c = 4 "
       "(0, 10)"},
      // Test-data faults: the value at fault.
      {"n = 0", Crlf({"0 1 1 1 2"}), "1", kBadCount,
       "the test input gives n = 0; a test holds 1..100000 points"},
      {"n too large", Crlf({"100001 1 1 1 2"}), "1", kBadCount,
       "the test input gives n = 100001; a test holds 1..100000 points"},
      {"a beyond n", Crlf({"3 1 1 4 2", "0 0", "10 0", "0 10"}), "3", kBadCorners,
       "the test input gives a = 4" + n3},
      {"b zero", Crlf({"3 1 1 1 0", "0 0", "10 0", "0 10"}), "3", kBadCorners,
       "the test input gives b = 0" + n3},
      {"a = b", Crlf({"3 1 1 2 2", "0 0", "10 0", "0 10"}), "3", kBadCorners,
       "the test input gives a = b = 2; the two corners must differ"},
  };
  for (const WitnessCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string verdict = Judge(c.input, c.output);
    EXPECT_EQ(Escape(verdict), Escape(c.verdict));
    EXPECT_EQ(Text(WitnessLine(LastWitness())), c.line);
  }
}

// The record behind the lines: what a picture or another judging system
// takes from it besides the words.
TEST_F(WitnessTest, TheRecordHoldsTheTestAndTheAnswer) {
  Judge(Triangle3(2, 1, {"7 7", "2 3"}), "3");
  const TriangleWitness& w = LastWitness();
  EXPECT_EQ(w.Kind, kWitnessPointInside);
  EXPECT_EQ(w.N, 5);
  EXPECT_EQ(w.Q.x, 1);
  EXPECT_EQ(w.Q.y, 1);
  EXPECT_EQ(w.A, 2);
  EXPECT_EQ(w.B, 1);
  EXPECT_EQ(w.C, 3);
  EXPECT_TRUE(w.Clockwise);
  EXPECT_EQ(w.PointsRead, 5);
  EXPECT_EQ(w.Point, 5);
  EXPECT_EQ(w.Place, kPlaceInside);
  EXPECT_EQ(CornerIndex(w, 'a'), 2);
  EXPECT_EQ(CornerIndex(w, 'c'), 3);
  EXPECT_EQ(TestPoints()[4].x, 7);
  EXPECT_EQ(TestPoints()[5].y, 3);

  // An index outside the points read stands for no point.
  Judge(Triangle3(1, 2), "9");
  EXPECT_EQ(LastWitness().Kind, kWitnessBadIndex);
  EXPECT_EQ(CornerIndex(LastWitness(), 'c'), 0);
  EXPECT_EQ(CornerIndex(LastWitness(), 'b'), 2);
}

// n = 100000, every number as long as it can be: the lines are whole.
TEST_F(WitnessTest, TheLongestLinesFitWhole) {
  const std::string low = "-2147483648";
  // Corners a = 99998, b = 99999, c = 100000 near the least corner of the
  // range, every other point far from them.
  auto input = [&](const std::string& q, const std::string& third) {
    std::string s = "100000 " + q + " 99998 99999\r\n";
    for (int i = 1; i <= 99997; i++) s += "-2147483000 " + std::to_string(i - 2147483000) + "\r\n";
    s += low + " " + low + "\r\n-2147483638 " + low + "\r\n" + third + "\r\n";
    return s;
  };
  const std::string corners =
      "the triangle a = 99998 (-2147483648, -2147483648), b = 99999 (-2147483638, "
      "-2147483648), c = 100000 ";
  EXPECT_EQ(Judge(input("-2147483647 -2147483647", "-2147483648 -2147483638"), "100000"),
            kHelyes);
  EXPECT_EQ(Text(WitnessLine(LastWitness())),
            "q (-2147483647, -2147483647) lies strictly inside " + corners +
                "(-2147483648, -2147483638), and no other point lies inside it or on its "
                "border");
  EXPECT_EQ(Judge(input("-2147483628 -2147483648", "-2147483643 -2147483648"), "100000"),
            kOutside);
  EXPECT_EQ(Text(WitnessLine(LastWitness())),
            "q (-2147483628, -2147483648) lies on the line of side ab, beyond corner b, of " +
                corners + "(-2147483643, -2147483648); the corners are collinear");
}

// A fatal error of the check: the line a fatal handler writes before the
// report, from the stage the check had reached.
struct FatalCase {
  const char* name;
  std::string input;
  int status;
  std::string line;
};

void WriteWitnessOnFatal(uint16_t number) {
  NoteFatalInCheck(number);
  ByteString line = WitnessLine(LastWitness());
  WriteStr(StdOutput(), line, 0);
  EndLine(StdOutput());
}

TEST_F(WitnessTest, AFatalErrorOfTheCheckNamesWhereItStopped) {
  const std::vector<FatalCase> cases = {
      {"malformed first line", "3 1 1 1 x\r\n0 0\r\n10 0\r\n0 10\r\n", 106,
       "fatal error 106: a value of the test input is not a valid number, on its first "
       "line, before offset 9"},
      {"malformed point", Triangle3(1, 2, {"5 5y"}), 106,
       "fatal error 106: a value of the test input is not a valid number, on the line of "
       "point 4, before offset 32"},
      {"overflow orienting the corners",
       Crlf({"3 0 0 1 2", "-2147483648 -2147483648", "2147483647 -2147483648",
             "-2147483648 2147483647"}),
       215,
       "fatal error 215: an orientation product left the 64-bit range while orienting the "
       "corners: the coordinates lie too far apart (keep them within +-1518500249)"},
      {"overflow in the scan",
       Crlf({"4 0 -2147483647 1 2", "-2147483648 -2147483648", "2147483647 -2147483648",
             "0 -2147483646", "0 2147483647"}),
       215,
       "fatal error 215: an orientation product left the 64-bit range while testing the "
       "other points: the coordinates lie too far apart (keep them within +-1518500249)"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ + "/test.in", c.input);
    WriteFile(dir_ + "/answer", "3");
    ChildResult run = RunInChild([&] {
      if (PrepareOneTest((dir_ + "/test.in").c_str(), (dir_ + "/answer").c_str()) !=
          kOneTestReady)
        return;
      SetFatalHandler(WriteWitnessOnFatal);
      CheckTest();
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status);
    std::string head = c.line + "\r\nRuntime error " + std::to_string(c.status) + " at $";
    EXPECT_EQ(Escape(run.output.substr(0, head.size())), Escape(head));
  }
}

// Clockwise corners near the coordinate extremes: the check orients them in
// the test's order without overflow, and the witness must not orient them
// again with a and b exchanged, where the product leaves the 64-bit range.
// In a child, so that such an overflow shows as its status.
TEST_F(WitnessTest, ClockwiseCornersAtTheExtremesAreNotOrientedAgain) {
  WriteFile(dir_ + "/test.in",
            Crlf({"3 0 0 1 2", "-2147483648 -2147483648", "2147483647 2",
                  "-2147481317 -2147483648"}));
  WriteFile(dir_ + "/answer", "3");
  ChildResult run = RunInChild([&] {
    if (PrepareOneTest((dir_ + "/test.in").c_str(), (dir_ + "/answer").c_str()) !=
        kOneTestReady)
      return;
    CheckTest();
    const VerdictText& v = Task.Messages[1][1];
    WriteStr(StdOutput(), ToBytes(std::string(reinterpret_cast<const char*>(v.Bytes), v.Length)),
             0);
    EndLine(StdOutput());
    WriteStr(StdOutput(), WitnessLine(LastWitness()), 0);
    EndLine(StdOutput());
  });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(run.output),
            Escape(std::string(kOutside) +
                   "\r\nq (0, 0) lies outside side ab of the triangle a = 1 (-2147483648, "
                   "-2147483648), b = 2 (2147483647, 2), c = 3 (-2147481317, "
                   "-2147483648)\r\n"));
}

// A fatal error outside the check (none is being judged) is none of its own.
TEST_F(WitnessTest, AFatalErrorOutsideTheCheckIsNotNoted) {
  Judge(Triangle3(1, 2), "3");
  NoteFatalInCheck(2);
  EXPECT_EQ(LastWitness().Kind, kWitnessCorrect);
}

// Verdicts are Windows-1250; the lines around them are UTF-8. Every byte
// of the code page against the system's own converter.
TEST(VerdictUtf8, EveryByteAsTheSystemConverterHasIt) {
  for (int byte = 1; byte < 256; byte++) {
    ByteString one;
    one.Length = 1;
    one.Bytes[0] = static_cast<uint8_t>(byte);
    std::string ours = Text(VerdictUtf8(one));
    ProgramRun iconv = RunProgramFull({"iconv", "-f", "CP1250", "-t", "UTF-8"}, ".",
                                      std::string(1, static_cast<char>(byte)));
    std::string expected = iconv.status == 0 ? iconv.output : "\xEF\xBF\xBD";
    EXPECT_EQ(Escape(ours), Escape(expected)) << "byte " << byte;
  }
  EXPECT_EQ(Text(VerdictUtf8(ToBytes(kOutside))), "HIBA: a q pont nincs a h\xC3\xA1romsz\xC3\xB6gben!");
}

}  // namespace
