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
const std::string kTiesNearest = "; nearest to q (0, 0) is point 1 (3, 4), at 25";
// The farthest the safe coordinates allow: the squared distance 2 * 3037000498^2, past 2^63.
const long long kSafe = 1518500249;
const std::string kFar = NearestInput(-kSafe, -kSafe, {{kSafe, kSafe}, {kSafe, kSafe - 1}});
const std::string kFarD = "18446744049704496008";

struct Row {
  const char* name;
  std::string input, output;
  std::string item1, item2;  // the verdicts
  std::string witness;       // the console's line after the verdict of the first item not right
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string kRightC = "c = 1 (3, 4) lies at squared distance 25";
const std::string kNoD = kRightC + ", d is not a decimal number" + kTiesNearest;
const std::vector<Row> kRows = {
    // Item 1 takes any nearest point, item 2 the least squared distance, apart.
    {"FirstOfTheTies", kTies, "1 25\r\n", kNearestRight, kNearestRight, ""},
    {"SecondOfTheTies", kTies, "2 25", kNearestRight, kNearestRight, ""},
    {"NotNearest", kTies, "3 25", kNearestNotNearest, kNearestRight,
     "c = 3 (10, 10) lies at squared distance 200, d = 25" + kTiesNearest},
    {"DistanceOfTheWrongPoint", kTies, "3 200", kNearestNotNearest, kNearestWrongD,
     "c = 3 (10, 10) lies at squared distance 200, d = 200" + kTiesNearest},
    {"WrongDistance", kTies, "1 24", kNearestRight, kNearestWrongD, kRightC + ", d = 24" + kTiesNearest},
    {"IndexZero", kTies, "0 25", kNearestBadIndex, kNearestRight,
     "c = 0 is not a point number within 1..3, d = 25" + kTiesNearest},
    {"IndexBeyondN", kTies, "4 25", kNearestBadIndex, kNearestRight,
     "c = 4 is not a point number within 1..3, d = 25" + kTiesNearest},
    {"NegativeIndex", kTies, "-1 25", kNearestBadIndex, kNearestRight,
     "c = -1 is not a point number within 1..3, d = 25" + kTiesNearest},
    // c in every form the reader takes; d in decimal digits alone, across lines and after blanks.
    {"CInHexadecimal", kTies, "$2 25", kNearestRight, kNearestRight, ""},
    {"DOnTheNextLine", kTies, "1\r\n\r\n  25 and more", kNearestRight, kNearestRight, ""},
    {"DWithLeadingZeros", kTies, "1 00025", kNearestRight, kNearestRight, ""},
    {"DInHexadecimal", kTies, "1 $19", kNearestRight, kNearestFormat, kNoD},
    {"DWithASign", kTies, "1 +25", kNearestRight, kNearestFormat, kNoD},
    {"NegativeD", kTies, "1 -25", kNearestRight, kNearestFormat, kNoD},
    {"DReal", kTies, "1 25.0", kNearestRight, kNearestFormat, kNoD},
    {"DThenLetters", kTies, "1 25x", kNearestRight, kNearestFormat, kNoD},
    {"NoD", kTies, "1\r\n", kNearestRight, kNearestFormat, kNoD},
    {"DPast2To64", kTies, "1 18446744073709551641", kNearestRight, kNearestFormat, kNoD},
    // A malformed c leaves d unread: both items get the format verdict.
    {"CNotANumber", kTies, "x 25", kNearestFormat, kNearestFormat,
     "c is not an integer" + kTiesNearest},
    {"CReal", kTies, "1.0 25", kNearestFormat, kNearestFormat, "c is not an integer" + kTiesNearest},
    {"CPast32Bits", kTies, "4294967297 25", kNearestFormat, kNearestFormat,
     "c is not an integer" + kTiesNearest},
    // An empty output reads c as 0, as the reader reads every number there.
    {"Empty", kTies, "", kNearestBadIndex, kNearestFormat,
     "c = 0 is not a point number within 1..3, d is not a decimal number" + kTiesNearest},
    // Squared distances past 2^63, exactly: one less or 2^64 more is wrong.
    {"FarRight", kFar, "2 18446744043630495013", kNearestRight, kNearestRight, ""},
    {"FarNotNearest", kFar, "1 18446744043630495013", kNearestNotNearest, kNearestRight,
     "c = 1 (1518500249, 1518500249) lies at squared distance " + kFarD +
         ", d = 18446744043630495013; nearest to q (-1518500249, -1518500249) is point 2 "
         "(1518500249, 1518500248), at 18446744043630495013"},
    {"FarOneLess", kFar, "2 18446744043630495012", kNearestRight, kNearestWrongD,
     "c = 2 (1518500249, 1518500248) lies at squared distance 18446744043630495013, d = "
     "18446744043630495012; nearest to q (-1518500249, -1518500249) is point 2 (1518500249, "
     "1518500248), at 18446744043630495013"},
    {"QOnAPoint", NearestInput(7, -7, {{1, 1}, {7, -7}, {7, -7}}), "3 0", kNearestRight,
     kNearestRight, ""},
    {"OnePoint", NearestInput(kSafe, -kSafe, {{-kSafe, kSafe}}), "1 " + kFarD, kNearestRight,
     kNearestRight, ""},
    // The test's fault counts against no one, in both items.
    {"NoPoints", Crlf({"0 0 0"}), "1 0", kNearestBadCount, kNearestBadCount,
     "the test input gives n = 0, not within 1..100000"},
    {"TooManyPoints", Crlf({"100001 0 0", "1 1"}), "1 0", kNearestBadCount, kNearestBadCount,
     "the test input gives n = 100001, not within 1..100000"},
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
  NearestContest c = LayOutNearest({{kTies, "2 25"}, {kTies, "3 25"}, {kTies, "1 26"},
                                    {kFar, "2 18446744043630495013"}},
                                   Checker());
  ProgramRun run = JudgeNearest(c);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/KOZEL.grd")),
            Escape(GradesOf({{{{1, kNearestRight}, {1, kNearestRight}}, 1},
                             {{{0, kNearestNotNearest}, {1, kNearestRight}}, 1},
                             {{{1, kNearestRight}, {0, kNearestWrongD}}, 1},
                             {{{1, kNearestRight}, {1, kNearestRight}}, 1}})));
  RemoveTree(c.Root);
}

// A catalogue entry of one item: item 1 stands for the whole answer, right only when c and d
// both are, with c's verdict, or d's when only d is wrong.
TEST(NearestContestRun, OneItemIsTheWholeAnswer) {
  NearestContest c = LayOutNearest({{kTies, "2 25"}, {kTies, "3 25"}, {kTies, "1 26"},
                                    {kTies, "1 +25"}, {kTies, "x 25"}, {kTies, "4 24"},
                                    {Crlf({"0 0 0"}), "1 0"}},
                                   Checker(), 1);
  ProgramRun run = JudgeNearest(c);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/KOZEL.grd")),
            Escape(OneItemGrades({{1, kNearestRight, 1}, {0, kNearestNotNearest, 1},
                                  {0, kNearestWrongD, 1}, {0, kNearestFormat, 1},
                                  {0, kNearestFormat, 1}, {0, kNearestBadIndex, 1},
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
  NearestContest c = LayOutNearest({{row.input, "1 0"}}, Checker());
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
        {"MalformedN", Crlf({"3x 0 0", "1 1"}), 106, "fatal error 106 on line 1 of the test input"},
        {"MalformedQ", Crlf({"1 0 zero", "1 1"}), 106, "fatal error 106 on line 1 of the test input"},
        {"MalformedPoint", Crlf({"3 0 0", "1 1", "2 2.5", "3 3"}), 106,
         "fatal error 106 on line 3 of the test input"},
        // Past kSafeCoordinate a sum of squares can pass 2^64 - 1: ended as geom's checks end.
        {"SquaresPast2To64", Crlf({"2 -2147483648 -2147483648", "0 0", "2147483647 2147483647"}),
         215, "fatal error 215 on line 3 of the test input: a squared distance passes 2^64 - 1"},
    }),
    [](const ::testing::TestParamInfo<FatalRow>& info) { return info.param.name; });

}  // namespace
