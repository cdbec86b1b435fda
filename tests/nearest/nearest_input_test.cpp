// The nearest-point task's input validator, nearest_input: the generic validator with the
// task's rule (ValidateInput). Sound tests pass (42) in the checker's form and, as the
// generator writes them, in the strict one; every break of the rule is refused (43) with the
// rule's reason; the form's own faults are refused by the validator's reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/checker_launch.h"
#include "tests/support/escape.h"

namespace {

const long long kSafe = 1518500249;

struct Row {
  const char* name;
  std::string input;
  int status, strictStatus;  // 42 sound, 43 not
  std::string why;           // a part of the reason for 43, "" when the form's reads refuse it
  bool whyOfTheForm = false; // the reason is the checker's form's: the strict one has its own
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row> kRows = {
    {"OnePoint", NearestInput(0, 0, {{1, 1}}), 42, 42, ""},
    {"TheSafeCorners", NearestInput(-kSafe, kSafe, {{kSafe, -kSafe}, {-kSafe, -kSafe}}), 42, 42, ""},
    {"LfLineEnds", "2 0 0\n1 1\n2 2\n", 42, 42, ""},
    // The checker's form: a line's values may stand on the lines after it, and whatever
    // follows them on their last line is passed over, as the check passes over it.
    {"QOnTheLinesAfterN", "2\r\n0\r\n 0\r\n1 1\r\n2 2\r\n", 42, 43, ""},
    {"MoreOnALine", "2 0 0 q\r\n1 1 one\r\n2 2\r\n", 42, 43, ""},
    {"TwoPointsOnALine", "2 0 0\r\n1 1 2 2\r\n", 43, 43, "the input ends before its last value",
     true},
    {"BlankLinesAfterTheLast", Crlf({"1 0 0", "5 5", "", ""}), 42, 43, ""},
    {"NoPoints", Crlf({"0 0 0"}), 43, 43, "n is not within 1..100000"},
    {"TooManyPoints", Crlf({"100001 0 0", "1 1"}), 43, 43, "n is not within 1..100000"},
    {"NegativeN", Crlf({"-1 0 0"}), 43, 43, "n is not within 1..100000"},
    {"QBeyondTheBound", NearestInput(kSafe + 1, 0, {{1, 1}}), 43, 43,
     "a coordinate lies beyond +-1518500249"},
    {"PointBeyondTheBound", NearestInput(0, 0, {{1, 1}, {2, -kSafe - 1}}), 43, 43,
     "a coordinate lies beyond +-1518500249"},
    {"MoreAfterTheLastPoint", Crlf({"1 0 0", "5 5", "6 6"}), 43, 43, "more follows the last point"},
    {"APointMissing", Crlf({"3 0 0", "5 5", "6 6"}), 43, 43, ""},
    {"AValueMissing", Crlf({"2 0 0", "5 5", "6"}), 43, 43, ""},
    {"MalformedValue", Crlf({"2 0 0", "5 5", "6 6x"}), 43, 43, ""},
};

class NearestValidator : public ::testing::TestWithParam<Row> {
 protected:
  // The environment's validator (a Windows build under the wrapper) or the one built.
  ProgramRun Validate(const std::string& input, bool strict) {
    std::vector<std::string> args;
    if (strict) args.push_back("--strict");
    std::string exe = CheckerUnderTest("KV_NEAREST_INPUT_EXE", NEAREST_INPUT_PATH);
    return RunProgramFull(WrappedCommand(exe, args), "/tmp", input);
  }
};

TEST_P(NearestValidator, CheckersForm) {
  const Row& row = GetParam();
  ProgramRun run = Validate(row.input, false);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, row.status) << run.errors;
  if (row.status == 43) {
    EXPECT_NE(run.errors.find(row.why), std::string::npos) << run.errors;
  } else {
    EXPECT_EQ(run.errors, "");
  }
}

TEST_P(NearestValidator, StrictForm) {
  const Row& row = GetParam();
  ProgramRun run = Validate(row.input, true);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, row.strictStatus) << run.errors;
  if (row.status == 43 && !row.whyOfTheForm) {
    EXPECT_NE(run.errors.find(row.why), std::string::npos) << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, NearestValidator, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// Every kind the generator makes is a sound test in the strict form.
TEST(NearestValidatorOfTheGenerator, EveryKindIsSound) {
  std::string dir = MakeTempDir();
  for (const char* kind : {"ties", "far"}) {
    for (const char* n : {"1", "1000"}) {
      ASSERT_EQ(RunProgram({GEN_NEAREST_PATH, "11", n, kind, "t.in"}, dir).status, 0);
      ProgramRun run = RunProgramFull({NEAREST_INPUT_PATH, "--strict"}, dir, ReadFile(dir + "/t.in"));
      EXPECT_TRUE(run.exited && run.status == 42) << kind << " " << n << ": " << run.errors;
    }
  }
  RemoveTree(dir);
}

}  // namespace
