// The hull task's input validator, hull_input: the tests it refuses and why,
// in the checker's form and in the generator's (--strict); every test the
// generator writes passes in both, and every input the validator passes
// the checker judges without a test-data verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hull/hull_verdicts.h"
#include "tests/support/child_process.h"
#include "tests/support/escape.h"

namespace {

struct InputCase {
  const char* name;
  std::string input;
  bool strict;
  int status;
  std::string errors;  // the standard error, whole
};

TEST(HullInput, AcceptsASoundTestOrSaysWhyNot) {
  const std::string bound = "1518500249", beyond = "1518500250";
  const std::vector<InputCase> cases = {
      {"sound", "3\r\n0 0\r\n4 0\r\n0 4\r\n", false, 42, ""},
      {"sound, LF", "3\n0 0\n4 0\n0 4\n", true, 42, ""},
      {"one point", "1\r\n-7 7\r\n", true, 42, ""},
      {"repeated points", "3\r\n1 1\r\n1 1\r\n1 1\r\n", true, 42, ""},
      {"at the bound", "2\r\n-" + bound + " " + bound + "\r\n" + bound + " -" + bound + "\r\n", true,
       42, ""},
      {"the checker's form: blanks and a sign", "2\r\n  0   +0 \r\n\r\n1 1\r\n\r\n", false, 42, ""},
      {"beyond the bound", "2\r\n0 0\r\n" + beyond + " 0\r\n", false, 43,
       "point 2: x = 1518500250 lies beyond +-1518500249\r\n"},
      {"beyond the bound below", "2\r\n0 -" + beyond + "\r\n1 1\r\n", false, 43,
       "point 1: y = -1518500250 lies beyond +-1518500249\r\n"},
      {"no points", "0\r\n", false, 43, "n is not within 1..100000\r\n"},
      {"too many points", "100001\r\n0 0\r\n", false, 43, "n is not within 1..100000\r\n"},
      {"a point missing", "2\r\n0 0\r\n", false, 43, "the input ends before its last value\r\n"},
      {"more after the last point", "1\r\n0 0\r\n5\r\n", false, 43,
       "more follows the last point\r\n"},
      {"not a number", "2\r\n0 0\r\n1 x\r\n", false, 43, "a value is not a valid integer\r\n"},
      {"strict: two blanks", "1\r\n0  0\r\n", true, 43,
       "line 2: more than one blank between two values\r\n"},
  };
  const std::string root = MakeTempDir();
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {HULL_INPUT_PATH};
    if (c.strict) argv.push_back("--strict");
    const ProgramRun run = RunProgramFull(argv, root, c.input);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(Escape(run.errors), Escape(c.errors));
    EXPECT_EQ(run.output, "");
  }
  RemoveTree(root);
}

// Every kind of the generator, from one point up: sound in both forms, and
// judged by the checker's door as a test (the reference answer right).
TEST(HullInput, PassesEveryGeneratedTest) {
  const std::string root = MakeTempDir();
  const std::vector<std::string> kinds = {"random", "disc", "convex", "collinear", "repeated",
                                          "onedge", "pivot", "line", "same", "bound"};
  int seed = 1;
  for (const std::string& kind : kinds) {
    for (const int n : {1, 2, 3, 17, 2000}) {
      SCOPED_TRACE(kind + " " + std::to_string(n));
      const std::string in = root + "/t.in", ans = root + "/t.ans";
      ASSERT_EQ(RunProgramFull({GEN_HULL_PATH, std::to_string(seed++), std::to_string(n), kind, in},
                               root, "")
                    .status,
                0);
      ASSERT_EQ(RunProgramFull({SOLVE_HULL_PATH, in, ans}, root, "").status, 0);
      EXPECT_EQ(RunProgramFull({HULL_INPUT_PATH, "--input", in}, root, "").status, 42);
      EXPECT_EQ(RunProgramFull({HULL_INPUT_PATH, "--strict", "--input", in}, root, "").status, 42);
      RunProgram({"mkdir", "-p", root + "/feedback"}, root);
      EXPECT_EQ(RunProgramFull({HULL_KATTIS_PATH, in, ans, root + "/feedback"}, root, ReadFile(ans))
                    .status,
                42);
    }
  }
  RemoveTree(root);
}

}  // namespace
