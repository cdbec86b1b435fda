// The triangle checker judged end to end: a task directory laid out as an
// organiser would (the checker as TRI.exe, the catalogue, test inputs and
// reference outputs), a contestant's directory (program, outputs, time
// files), and the grade file, console output and exit status it leaves.
// Alike cases are batched into one task of up to 20 tests, so that one run
// judges many answers and each test's verdict line is checked in place.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest.h"
#include "tests/support/contest_files.h"

namespace {

struct Case {
  const char* name;
  std::string input;   // the test input TRI.be<id>
  std::string output;  // the contestant's TRI.ki<id>
  std::string verdict; // expected verdict bytes (Windows-1250)
  int result;          // expected result of item 1
};


// The right triangle (0,0), (10,0), (0,10) around q = (1,1), corners a, b,
// with extra points appended after the three.
std::string Triangle3(int a, int b, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> lines = {
      std::to_string(3 + extra.size()) + " 1 1 " + std::to_string(a) + " " +
          std::to_string(b),
      "0 0", "10 0", "0 10"};
  for (const std::string& e : extra) lines.push_back(e);
  return Crlf(lines);
}

// Ten points: a = 1 at (0,0), b = 2 at (100,0), q = (50,10); point `good`
// at (50,20) holds q, every other point lies far to the left.
std::string TenPoints(int good) {
  std::vector<std::string> lines = {"10 50 10 1 2", "0 0", "100 0"};
  for (int i = 3; i <= 10; i++)
    lines.push_back(i == good ? "50 20" : "-1000 " + std::to_string(i));
  return Crlf(lines);
}

// The contest of the cases: each case one test, its time 1 tick per test
// number (at most 20 ticks, within the limit of 2 seconds, 36.4 ticks).
Contest MakeContest(const std::vector<Case>& cases) {
  std::vector<ContestTest> tests;
  for (size_t i = 0; i < cases.size(); i++)
    tests.push_back({cases[i].input, "0\r\n", cases[i].output, static_cast<int32_t>(i) + 1});
  return LayOutContest(tests, "2.0", CheckerUnderTest("KV_CHECKER_EXE", TRIANGLE_CHECKER_PATH));
}

// The grade file the cases deserve: results, verdicts, times.
std::string ExpectedGrades(const std::vector<Case>& cases) {
  std::vector<OneItemTest> tests;
  for (size_t i = 0; i < cases.size(); i++)
    tests.push_back({cases[i].result, cases[i].verdict, static_cast<int>(i) + 1});
  return OneItemGrades(tests);
}

void JudgeBatch(const std::vector<Case>& cases) {
  ASSERT_LE(cases.size(), 20u);
  Contest c = MakeContest(cases);
  ChildResult run = RunInstalledChecker(c.Judge, "TRI.exe", c.Work);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << Escape(run.output);
  EXPECT_EQ(run.output, "");
  std::string grades = ReadFile(c.Work + "/TRI.grd");
  std::string expected = ExpectedGrades(cases);
  EXPECT_EQ(Escape(grades), Escape(expected));
  if (grades != expected) {
    for (const Case& k : cases) ADD_FAILURE() << "case in batch: " << k.name;
  }
  RemoveTree(c.Root);
}

TEST(TriangleChecker, ReadsTheContestantsAnswer) {
  JudgeBatch({
      {"plain answer with line end", Triangle3(1, 2), "3\r\n", kHelyes, 1},
      {"lone 3 without line end", Triangle3(1, 2), "3", kHelyes, 1},
      {"3 followed by words", Triangle3(1, 2), "3 foo\r\nbar\r\n", kHelyes, 1},
      {"blanks and line ends before", Triangle3(1, 2), " \t\r\n\r\n 3", kHelyes, 1},
      {"3 glued to a letter", Triangle3(1, 2), "3x\r\n", kFormat, 0},
      {"5.0 is no integer", TenPoints(5), "5.0\r\n", kFormat, 0},
      {"a byte-order mark before the number", Triangle3(1, 2), "\xEF\xBB\xBF" "3", kFormat, 0},
      {"$A is ten", TenPoints(10), "$A\r\n", kHelyes, 1},
      {"0xA is ten", TenPoints(10), "0xA", kHelyes, 1},
      {"+5 is five", TenPoints(5), "+5\r\n", kHelyes, 1},
      {"empty output reads 0", Triangle3(1, 2), "", kIndex, 0},
      {"blanks only read 0", Triangle3(1, 2), "  \r\n\t\r\n", kIndex, 0},
      {"end marker first reads 0", Triangle3(1, 2), "\x1A" "3", kIndex, 0},
      {"a NUL byte is a blank", Triangle3(1, 2), std::string("\0" "3", 2), kHelyes, 1},
      {"c = 0", Triangle3(1, 2), "0", kIndex, 0},
      {"c = n + 1", Triangle3(1, 2), "4", kIndex, 0},
      {"negative c", Triangle3(1, 2), "-1", kIndex, 0},
      {"beyond 32 bits", Triangle3(1, 2), "4294967299", kFormat, 0},
      {"c = a", Triangle3(1, 2), "1", kCorner, 0},
      {"c = b", Triangle3(1, 2), "2", kCorner, 0},
  });
}

TEST(TriangleChecker, JudgesTheTriangle) {
  JudgeBatch({
      {"n = 3, counter-clockwise corners", Triangle3(1, 2), "3", kHelyes, 1},
      {"clockwise corners are accepted too", Triangle3(2, 1), "3", kHelyes, 1},
      {"corners given in another order", Triangle3(3, 1), "2", kHelyes, 1},
      {"a point far outside", Triangle3(1, 2, {"50 50"}), "3", kHelyes, 1},
      {"c = n is the answer", Crlf({"4 1 1 1 2", "0 0", "10 0", "50 50", "0 10"}), "4",
       kHelyes, 1},
      {"a point on side ab", Triangle3(1, 2, {"5 0"}), "3", kInside, 0},
      {"a point on side bc", Triangle3(1, 2, {"5 5"}), "3", kInside, 0},
      {"a point equal to q", Triangle3(1, 2, {"1 1"}), "3", kInside, 0},
      {"a point equal to a corner", Triangle3(1, 2, {"0 10"}), "3", kInside, 0},
      {"a point strictly inside", Triangle3(1, 2, {"2 3"}), "3", kInside, 0},
      {"points just outside each side", Triangle3(1, 2, {"5 -1", "-1 5", "6 5", "11 0"}),
       "3", kHelyes, 1},
      {"q outside", Crlf({"3 20 20 1 2", "0 0", "10 0", "0 10"}), "3", kOutside, 0},
      {"q on side ab", Crlf({"3 5 0 1 2", "0 0", "10 0", "0 10"}), "3", kOutside, 0},
      {"q at a corner", Crlf({"3 0 10 1 2", "0 0", "10 0", "0 10"}), "3", kOutside, 0},
      {"degenerate triangle", Crlf({"3 1 1 1 2", "0 0", "10 0", "20 0"}), "3", kOutside, 0},
      {"input ending early reads 0", Crlf({"3 1 1 1 2", "0 0", "10 0"}), "3", kOutside, 0},
      {"values spread over lines", "3 1\r\n1\r\n1 2\r\n0\r\n0\r\n10 0\r\n0 10\r\n", "3",
       kHelyes, 1},
      {"the check scans past the corners", Triangle3(1, 2, {"9 9", "1 2"}), "3", kInside, 0},
  });
}

TEST(TriangleChecker, ReportsBrokenTestDataAsTestError) {
  JudgeBatch({
      {"n = 0", Crlf({"0 1 1 1 2"}), "1", kBadCount, 0},
      {"n negative", Crlf({"-5 1 1 1 2"}), "1", kBadCount, 0},
      {"n beyond the point set", Crlf({"100001 1 1 1 2"}), "1", kBadCount, 0},
      {"a beyond n", Crlf({"3 1 1 4 2", "0 0", "10 0", "0 10"}), "3", kBadCorners, 0},
      {"b zero", Crlf({"3 1 1 1 0", "0 0", "10 0", "0 10"}), "3", kBadCorners, 0},
      {"a equal to b", Crlf({"3 1 1 2 2", "0 0", "10 0", "0 10"}), "3", kBadCorners, 0},
      {"empty test input", "", "3", kBadCount, 0},
  });
}

// n = 100000: a and b on the x axis, q just above, c the only point above
// the axis; the scan must reach the last point.
std::string LargeTest(bool lastInside) {
  std::string s = "100000 500000 1 1 2\r\n0 0\r\n1000000 0\r\n";
  for (int i = 3; i <= 100000; i++) {
    if (i == 77777) {
      s += "500000 3\r\n";
    } else if (i == 100000 && lastInside) {
      s += "500000 2\r\n";
    } else {
      s += std::to_string(i) + " -" + std::to_string(i) + "\r\n";
    }
  }
  return s;
}

TEST(TriangleChecker, JudgesTheLargestTests) {
  JudgeBatch({
      {"100000 points, correct", LargeTest(false), "77777", kHelyes, 1},
      {"100000 points, the last one inside", LargeTest(true), "77777", kInside, 0},
      {"100000 points, answer n", LargeTest(true), "100000", kHelyes, 1},
  });
}

struct FatalCase {
  const char* name;
  std::string input;
  int status;
};

TEST(TriangleChecker, EndsTheRunOnBrokenNumbersAndOverflow) {
  const FatalCase cases[] = {
      {"a malformed value in the first line", "3 1 1 1 x\r\n0 0\r\n10 0\r\n0 10\r\n", 106},
      {"a malformed coordinate", Triangle3(1, 2, {"5 5y"}), 106},
      {"a coordinate beyond 32 bits", Triangle3(1, 2, {"2147483648 0"}), 106},
      {"orientation products beyond 64 bits",
       Crlf({"3 0 0 1 2", "-2147483648 -2147483648", "2147483647 -2147483648",
             "-2147483648 2147483647"}),
       215},
  };
  for (const FatalCase& k : cases) {
    SCOPED_TRACE(k.name);
    Contest c = MakeContest({{k.name, k.input, "3", "", 0}});
    ChildResult run = RunInstalledChecker(c.Judge, "TRI.exe", c.Work);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, k.status);
    std::string head = "Runtime error " + std::to_string(k.status) + " at $";
    EXPECT_EQ(run.output.substr(0, head.size()), head) << Escape(run.output);
    EXPECT_EQ(run.output.substr(run.output.size() >= 4 ? run.output.size() - 4 : 0),
              "\r\n\r\n")
        << Escape(run.output);
    // The failing statement, then the calls out to the main program: the
    // installed checker (linked statically where it can be, with no walk of
    // its stack made at start-up) walks it inside the report.
    int callLines = 0;
    for (size_t at = run.output.find("\r\n  $"); at != std::string::npos;
         at = run.output.find("\r\n  $", at + 2))
      callLines++;
    EXPECT_GE(callLines, 3) << Escape(run.output);
    EXPECT_FALSE(FileExists(c.Work + "/TRI.grd"));
    RemoveTree(c.Root);
  }
}


// The checker started from a contestant's directory as RunInstalledChecker
// starts it, with its standard error captured apart; `redirect` (a shell
// redirection such as "2>/dev/full") runs it through the shell instead.
ProgramRun RunCheckerFull(const Contest& c, const std::string& redirect = "") {
  std::vector<std::string> argv;
  if (!redirect.empty()) argv = {"sh", "-c", "exec \"$@\" " + redirect, "sh"};
  const char* wrapper = getenv("KV_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') argv.push_back(wrapper);
  argv.push_back(c.Judge + "/TRI.exe");
  return RunProgramFull(argv, c.Work, "");
}

// Verdicts in UTF-8, as the lines on standard error carry them.
const std::string kInsideUtf8 = "HIBA: van a ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli pontja!";
const std::string kFormatUtf8 = "HIBA: Output form\xC3\xA1tum hiba!";

TEST(TriangleChecker, WritesOneWitnessLinePerTestThatIsNotCorrect) {
  std::vector<Case> cases = {
      {"correct", Triangle3(1, 2), "3", kHelyes, 1},
      {"a point on side ab", Triangle3(1, 2, {"5 0"}), "3", kInside, 0},
      {"format error", Triangle3(1, 2), "x", kFormat, 0},
      {"over the time limit", Triangle3(1, 2), "3", kOverTime, 0},
      {"no output file", Triangle3(1, 2), "3", kNoOutput, 0},
      {"test-data fault", Crlf({"0 1 1 1 2"}), "1", kBadCount, 0},
      {"correct", Triangle3(2, 1), "3", kHelyes, 1},
      {"correct", Triangle3(1, 2), "3", kHelyes, 1},
      {"correct", Triangle3(1, 2), "3", kHelyes, 1},
      {"c = a", Triangle3(1, 2), "1", kCorner, 0},
  };
  Contest c = MakeContest(cases);
  // 100 ticks are over the limit of 2 seconds.
  WriteFile(c.Work + "/TRI.st4", TimeBytes(100, 0));
  RemoveTree(c.Work + "/TRI.ki5");
  std::string grades = ExpectedGrades(cases);
  size_t times = grades.rfind("1 2 3 4 5 ");
  ASSERT_NE(times, std::string::npos);
  grades.replace(times, 10, "1 2 3 100 5 ");

  const std::string triangle = "the triangle a = 1 (0, 0), b = 2 (10, 0), c = 3 (0, 10)";
  const std::string lines = Crlf({
      "test 2 (2): " + kInsideUtf8 + " -- point 4 (5, 0) lies on side ab of " + triangle,
      "test 3 (3): " + kFormatUtf8 +
          " -- the answer's first token, \"x\" at offset 0, is not an integer",
      "test 4 (4): HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s",
      "test 5 (5): HIBA: Nincs output \xC3\xA1llom\xC3\xA1ny",
      "test 6 (6): TEST ERROR: Invalid number of points -- the test input gives n = 0; a "
      "test holds 1..100000 points",
      "test 10 (a): HIBA: c nem lehet sem a, sem b! -- the answer 1 is the corner a = 1 "
      "(0, 0) itself; c must be a third point",
  });

  ProgramRun run = RunCheckerFull(c);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(run.output), "");
  EXPECT_EQ(Escape(run.errors), Escape(lines));
  EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(grades));

  // Standard error that takes nothing, or is not there at all: the rest of
  // the run is the same, byte for byte.
  for (const char* redirect : {"2>/dev/full", "2>&-", "2>/dev/null"}) {
    SCOPED_TRACE(redirect);
    RemoveTree(c.Work + "/TRI.grd");
    ProgramRun quiet = RunCheckerFull(c, redirect);
    EXPECT_TRUE(quiet.exited);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(Escape(quiet.output), "");
    EXPECT_EQ(Escape(quiet.errors), "");
    EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(grades));
  }
  RemoveTree(c.Root);
}

// A fatal error in the check: its line on standard error comes before the
// report, which stands on standard output exactly as it would without it.
TEST(TriangleChecker, AFatalErrorOfTheCheckGetsItsLineToo) {
  Contest c = MakeContest({{"wrong", Triangle3(1, 2, {"2 3"}), "3", "", 0},
                           {"malformed", Triangle3(1, 2, {"5 5y"}), "3", "", 0}});
  ProgramRun run = RunCheckerFull(c);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 106);
  EXPECT_EQ(run.output.substr(0, 21), "Runtime error 106 at ") << Escape(run.output);
  EXPECT_EQ(Escape(run.errors),
            Escape(Crlf({"test 1 (1): " + kInsideUtf8 +
                             " -- point 4 (2, 3) lies strictly inside the triangle a = 1 (0, "
                             "0), b = 2 (10, 0), c = 3 (0, 10)",
                         "test 2 (2): fatal error 106: a value of the test input is not a "
                         "valid number, on the line of point 4, before offset 32"})));
  EXPECT_FALSE(FileExists(c.Work + "/TRI.grd"));

  ProgramRun quiet = RunCheckerFull(c, "2>&-");
  EXPECT_EQ(quiet.status, 106);
  EXPECT_EQ(Escape(quiet.output), Escape(run.output));
  RemoveTree(c.Root);
}

}  // namespace
