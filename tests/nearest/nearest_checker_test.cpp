// The nearest-point task through the framework's checker, end to end: a contest of KOZEL laid
// out on disk, its grade file with both items, the console's witness lines, and the runs that
// a test input ends with a fatal error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/checker_launch.h"
#include "tests/support/escape.h"

namespace {

// The checker under test: KV_NEAREST_CHECKER_EXE's (a Windows build under the wrapper, as the
// Windows suite runs this test) or the one built with the tests.
std::string Checker() {
  return CheckerUnderTest("KV_NEAREST_CHECKER_EXE", NEAREST_CHECKER_PATH);
}

// q (0, 0); points 1 (3, 4) and 2 (-4, 3) both at 25, point 3 (10, 10) at 200.
const std::string kTies = NearestInput(0, 0, {{3, 4}, {-4, 3}, {10, 10}});
const std::string kTiesWitness = "n = 3; point 1 is the first nearest to q, at squared distance 25";
// Squared distances past 2^63, where only exact arithmetic tells them apart: from q at one corner
// of the safe square, point 3 lies 2 nearer than points 1 and 2, which tie, and point 4 is the
// farthest the safe coordinates allow.
const long long kSafe = 1518500249;
const std::string kFar = NearestInput(
    -kSafe, -kSafe, {{kSafe, kSafe - 2}, {kSafe - 2, kSafe}, {kSafe - 1, kSafe - 1}, {kSafe, kSafe}});
const std::string kFarWitness =
    "n = 4; point 3 is the first nearest to q, at squared distance 18446744037556494018";
const std::string kFarTies = NearestInput(-kSafe, -kSafe, {{kSafe, kSafe - 2}, {kSafe - 2, kSafe}});
const std::string kFarTiesWitness =
    "n = 2; point 1 is the first nearest to q, at squared distance 18446744037556494020";

struct Row {
  const char* name;
  std::string input, output;
  std::string item1, item2;  // the verdicts
  std::string witness;       // the console's line after the verdict of the first item not right
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row> kRows = {
    // Item 1 takes any nearest point, item 2 the least-numbered one alone.
    {"FirstOfTheTies", kTies, "1\r\n", kNearestRight, kNearestRight, ""},
    {"SecondOfTheTies", kTies, "2", kNearestRight, kNearestNotFirst, kTiesWitness},
    {"NotNearest", kTies, "3", kNearestNotNearest, kNearestNotNearest, kTiesWitness},
    {"IndexZero", kTies, "0", kNearestBadIndex, kNearestBadIndex, kTiesWitness},
    {"IndexBeyondN", kTies, "4", kNearestBadIndex, kNearestBadIndex, kTiesWitness},
    {"NegativeIndex", kTies, "-1", kNearestBadIndex, kNearestBadIndex, kTiesWitness},
    // c in every form the reader takes, after blank lines, with more behind it.
    {"CInHexadecimal", kTies, "$1", kNearestRight, kNearestRight, ""},
    {"SecondInHexadecimal", kTies, "0x2", kNearestRight, kNearestNotFirst, kTiesWitness},
    {"CWithASign", kTies, "+1", kNearestRight, kNearestRight, ""},
    {"CAfterBlankLines", kTies, "\r\n\r\n  1 and more\r\n3", kNearestRight, kNearestRight, ""},
    {"CNotANumber", kTies, "x", kNearestFormat, kNearestFormat, kTiesWitness},
    {"CReal", kTies, "1.0", kNearestFormat, kNearestFormat, kTiesWitness},
    {"CThenLetters", kTies, "1x", kNearestFormat, kNearestFormat, kTiesWitness},
    {"CPast32Bits", kTies, "4294967297", kNearestFormat, kNearestFormat, kTiesWitness},
    // An empty output reads c as 0, as the reader reads every number there.
    {"Empty", kTies, "", kNearestBadIndex, kNearestBadIndex, kTiesWitness},
    // Past 2^63, exactly: 2 farther is not nearest, and a tie there is a tie.
    {"FarNearest", kFar, "3", kNearestRight, kNearestRight, ""},
    {"FarTwoFarther", kFar, "1", kNearestNotNearest, kNearestNotNearest, kFarWitness},
    {"FarFarthest", kFar, "4", kNearestNotNearest, kNearestNotNearest, kFarWitness},
    {"FarFirstOfATie", kFarTies, "1", kNearestRight, kNearestRight, ""},
    {"FarSecondOfATie", kFarTies, "2", kNearestRight, kNearestNotFirst, kFarTiesWitness},
    // q on points: at squared distance 0.
    {"QOnAPoint", NearestInput(7, -7, {{1, 1}, {7, -7}, {7, -7}}), "2", kNearestRight,
     kNearestRight, ""},
    {"QOnTwoPoints", NearestInput(7, -7, {{1, 1}, {7, -7}, {7, -7}}), "3", kNearestRight,
     kNearestNotFirst, "n = 3; point 2 is the first nearest to q, at squared distance 0"},
    {"OnePointAcrossTheSquare", NearestInput(kSafe, -kSafe, {{-kSafe, kSafe}}), "1", kNearestRight,
     kNearestRight, ""},
    // The test's fault counts against no one, in both items.
    {"NoPoints", Crlf({"0 0 0"}), "1", kNearestBadCount, kNearestBadCount,
     "the test input gives n = 0, not within 1..100000"},
    {"TooManyPoints", Crlf({"100001 0 0", "1 1"}), "1", kNearestBadCount, kNearestBadCount,
     "the test input gives n = 100001, not within 1..100000"},
    {"NegativeCount", Crlf({"-3 0 0"}), "x", kNearestBadCount, kNearestBadCount,
     "the test input gives n = -3, not within 1..100000"},
};

class NearestChecker : public ::testing::TestWithParam<Row> {
 protected:
  void TearDown() override {
    if (!contest_.Root.empty()) RemoveTree(contest_.Root);
  }
  NearestContest contest_;
};

int ResultOf(const std::string& verdict) { return verdict == kNearestRight ? 1 : 0; }

TEST_P(NearestChecker, GradeFileAndConsole) {
  const Row& row = GetParam();
  contest_ = LayOutNearest({{row.input, row.output}}, Checker());
  ProgramRun run = JudgeNearest(contest_);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Escape(ReadFile(contest_.Work + "/KOZEL.grd")),
            Escape(GradesOf({{{{ResultOf(row.item1), row.item1}, {ResultOf(row.item2), row.item2}},
                              1}})));
  // The console's line names the first item that is not right: none when both are.
  const std::string& first = row.item1 != kNearestRight ? row.item1 : row.item2;
  std::string line = first == kNearestRight
                         ? ""
                         : "test 1 (1): " + Utf8Of(first) + " -- " + row.witness + "\r\n";
  EXPECT_EQ(Escape(run.errors), Escape(line));
}

INSTANTIATE_TEST_SUITE_P(Rows, NearestChecker, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// Several tests in one run: each item's results on its own line, the points from the catalogue.
TEST(NearestContestRun, EveryTestAndItem) {
  NearestContest c = LayOutNearest({{kTies, "1"}, {kTies, "2"}, {kTies, "3"}, {kFar, "3"}}, Checker());
  ProgramRun run = JudgeNearest(c);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/KOZEL.grd")),
            Escape(GradesOf({{{{1, kNearestRight}, {1, kNearestRight}}, 1},
                             {{{1, kNearestRight}, {0, kNearestNotFirst}}, 1},
                             {{{0, kNearestNotNearest}, {0, kNearestNotNearest}}, 1},
                             {{{1, kNearestRight}, {1, kNearestRight}}, 1}})));
  RemoveTree(c.Root);
}

// A catalogue entry of one item: item 1 stands for the whole answer, right only when c is the
// least-numbered nearest point, with item 2's verdict.
TEST(NearestContestRun, OneItemIsTheWholeAnswer) {
  NearestContest c = LayOutNearest({{kTies, "1"}, {kTies, "2"}, {kTies, "3"}, {kTies, "x"},
                                    {kTies, "4"}, {kFarTies, "2"}, {Crlf({"0 0 0"}), "1"}},
                                   Checker(), 1);
  ProgramRun run = JudgeNearest(c);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/KOZEL.grd")),
            Escape(OneItemGrades({{1, kNearestRight, 1}, {0, kNearestNotFirst, 1},
                                  {0, kNearestNotNearest, 1}, {0, kNearestFormat, 1},
                                  {0, kNearestBadIndex, 1}, {0, kNearestNotFirst, 1},
                                  {0, kNearestBadCount, 1}})));
  RemoveTree(c.Root);
}

// A test input the check cannot read to its end: the run ends with the error's number as the
// framework ends it, no grade file, and the console's line says where the check stood.
struct FatalRow {
  const char* name;
  std::string input;
  int status;
  std::string witness;
};
void PrintTo(const FatalRow& row, std::ostream* os) { *os << row.name; }

class NearestFatal : public ::testing::TestWithParam<FatalRow> {};

TEST_P(NearestFatal, EndsTheRun) {
  const FatalRow& row = GetParam();
  NearestContest c = LayOutNearest({{row.input, "1"}}, Checker());
  ProgramRun run = JudgeNearest(c);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, row.status);
  std::string head = "Runtime error " + std::to_string(row.status) + " at $";
  EXPECT_EQ(run.output.substr(0, head.size()), head);
  EXPECT_EQ(Escape(run.errors), Escape("test 1 (1): " + row.witness + "\r\n"));
  EXPECT_FALSE(FileExists(c.Work + "/KOZEL.grd"));
  RemoveTree(c.Root);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NearestFatal,
    ::testing::ValuesIn(std::vector<FatalRow>{
        {"MalformedN", Crlf({"3x 0 0", "1 1"}), 106, "the check stopped on line 1 of the test input"},
        {"MalformedQ", Crlf({"1 0 zero", "1 1"}), 106,
         "the check stopped on line 1 of the test input"},
        {"MalformedQOfABadCount", Crlf({"0 0 zero"}), 106,
         "the check stopped on line 1 of the test input"},
        {"MalformedPoint", Crlf({"3 0 0", "1 1", "2 2.5", "3 3"}), 106,
         "the check stopped on line 3 of the test input"},
        // Past kSafeCoordinate a sum of squares can pass 2^64 - 1: ended as geom's checks end,
        // at the first point as at any other.
        {"SquaresPast2To64", Crlf({"2 -2147483648 -2147483648", "0 0", "2147483647 2147483647"}),
         215, "the check stopped on line 3 of the test input"},
        {"FirstPointPast2To64", Crlf({"2 -2147483648 -2147483648", "2147483647 2147483647", "0 0"}),
         215, "the check stopped on line 2 of the test input"},
    }),
    [](const ::testing::TestParamInfo<FatalRow>& info) { return info.param.name; });

}  // namespace
