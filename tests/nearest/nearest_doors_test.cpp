// The nearest-point task through the four doors to other judging systems, made for it by its
// one registration: Kattis/DOMjudge's output validator, the testlib checker, the same in
// ejudge's exit statuses, and the CMS checker. A door judges one test as one item, which the
// systems score as one answer: item 1 stands for the whole answer, right only when c is the
// least-numbered nearest point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/checker_launch.h"
#include "tests/support/escape.h"

namespace {

enum Outcome { kAccepted, kWrong, kFormat, kTestError };

struct Row {
  const char* name;
  std::string input, output;
  Outcome outcome;
  std::string verdict;  // item 1's, Windows-1250
  std::string detail;   // the witness line, or a test error's detail; "" for none
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string kTies = NearestInput(0, 0, {{3, 4}, {-4, 3}, {10, 10}});
const std::string kWitness = "n = 3; point 1 is the first nearest to q, at squared distance 25";

const std::vector<Row> kRows = {
    {"Right", kTies, "1\n", kAccepted, kNearestRight, ""},
    // A nearest point, but not the least-numbered one: the answer is not right.
    {"NearestButNotFirst", kTies, "2\n", kWrong, kNearestNotFirst, kWitness},
    {"NotNearest", kTies, "3", kWrong, kNearestNotNearest, kWitness},
    {"BadIndex", kTies, "9", kWrong, kNearestBadIndex, kWitness},
    {"Format", kTies, "nearest", kFormat, kNearestFormat, kWitness},
    {"NoPoints", Crlf({"0 1 1"}), "1", kTestError, kNearestBadCount,
     "the test input gives n = 0, not within 1..100000"},
    {"MalformedInput", Crlf({"2 1 1", "0 0", "1 -"}), "1", kTestError,
     "TEST ERROR: Runtime error 106", "the check stopped on line 3 of the test input"},
};

bool IsWitness(const Row& row) { return row.outcome == kWrong || row.outcome == kFormat; }

class NearestDoors : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    WriteFile(root_ + "/test.in", GetParam().input);
    WriteFile(root_ + "/test.ans", "1\r\n");
    WriteFile(root_ + "/team.out", GetParam().output);
    RunProgram({"mkdir", root_ + "/feedback"}, root_);
  }
  void TearDown() override { RemoveTree(root_); }

  // The door's program: the environment's (a Windows build under the wrapper) or the one built.
  ProgramRun Run(const char* envName, const char* built, const std::vector<std::string>& args,
                 const std::string& input = "") {
    return RunProgramFull(WrappedCommand(CheckerUnderTest(envName, built), args), root_, input);
  }

  // verdict, then " - " and the detail unless it is a witness kept from contestants.
  std::string Message(bool witness) {
    const Row& row = GetParam();
    bool shown = !row.detail.empty() && (witness || !IsWitness(row));
    return Utf8Of(row.verdict) + (shown ? " - " + row.detail : "");
  }

  void ExpectTestlib(const ProgramRun& run, const std::vector<int>& statuses) {
    const char* names[] = {"ok", "wrong answer", "wrong output format", "FAIL"};
    Outcome o = GetParam().outcome;
    EXPECT_EQ(run.status, statuses[o]);
    EXPECT_EQ(Escape(run.errors), Escape(std::string(names[o]) + " " + Message(false) + "\r\n"));
    EXPECT_EQ(run.output, "");
  }

  std::string root_;
};

TEST_P(NearestDoors, Kattis) {
  const Row& row = GetParam();
  ProgramRun run = Run("KV_NEAREST_KATTIS_EXE", NEAREST_KATTIS_PATH,
                       {"test.in", "test.ans", "feedback"}, row.output);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, row.outcome == kAccepted ? 42 : row.outcome == kTestError ? 1 : 43);
  // The jury's file: the verdict, and the detail on a line of its own; LF line ends.
  std::string message = Utf8Of(row.verdict) + "\n" + (row.detail.empty() ? "" : row.detail + "\n");
  EXPECT_EQ(Escape(ReadFile(root_ + "/feedback/judgemessage.txt")), Escape(message));
  EXPECT_EQ(run.errors, "");
}

TEST_P(NearestDoors, Testlib) {
  ProgramRun run = Run("KV_NEAREST_TESTLIB_EXE", NEAREST_TESTLIB_PATH,
                       {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3});
}

TEST_P(NearestDoors, Ejudge) {
  ProgramRun run = Run("KV_NEAREST_EJUDGE_EXE", NEAREST_EJUDGE_PATH,
                       {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 5, 4, 6});
}

TEST_P(NearestDoors, Cms) {
  const Row& row = GetParam();
  ProgramRun run = Run("KV_NEAREST_CMS_EXE", NEAREST_CMS_PATH, {"test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  std::string errors = Message(false) + "\r\n";
  if (IsWitness(row)) errors += "ADMIN_MESSAGE: " + row.detail + "\r\n";
  EXPECT_EQ(Escape(run.errors), Escape(errors));
  EXPECT_EQ(run.status, row.outcome == kTestError ? 1 : 0);
  EXPECT_EQ(run.output, row.outcome == kTestError ? ""
                        : row.outcome == kAccepted ? "1.0\r\n"
                                                   : "0.0\r\n");
}

// The witness for contestants too, when the organiser asks.
TEST_P(NearestDoors, CmsWithDetails) {
  ProgramRun run = Run("KV_NEAREST_CMS_EXE", NEAREST_CMS_PATH,
                       {"--details", "test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(Escape(run.errors), Escape(Message(true) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Rows, NearestDoors, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
