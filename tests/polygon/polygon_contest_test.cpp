// The point-in-polygon task as an organiser runs it: make_contest.sh makes
// the judge directory of the task's example plan (20 tests, 3 to 100 000
// vertices, every generator kind) with the checker and the input validator
// installed; check_inputs.sh finds every test input sound (and names the
// sides of a planted bow tie); then make_contest.sh runs and
// judges each of the four example contestants in the sandbox; each gets the
// points its behaviour deserves: the correct one every test, the wrong one
// loses the tests with q on the border or level with vertices, the slow one
// the large tests (time limit), the crashing one every test over 1000
// vertices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// The results line of a grade file: item 1's result of each test.
std::string ResultsOf(const std::string& grades) { return grades.substr(0, grades.find("\r\n")); }

std::string Results(const std::vector<int>& results) {
  std::string line;
  for (int r : results) line += "  " + std::to_string(r);
  return line;
}

class PolygonContest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = MakeTempDir();
    const std::string tools = std::string(POLYGON_TOOLS_DIR);
    ProgramRun made = RunProgramFull(
        {"env", "KV_TOOLS_DIR=" + tools, "bash", MAKE_CONTEST_PATH, "judge", root_ + "/judge",
         "--type", "polygon", "--checker", POLYGON_CHECKER_PATH, "--validator",
         POLYGON_INPUT_PATH},
        SOURCE_DIR, "");
    made_ = made.exited && made.status == 0;
    if (!made_) errors_ = made.errors;
  }
  static void TearDownTestSuite() { RemoveTree(root_); }

  // The contestant's grade file's results, or why there is none.
  std::string Judge(const char* name, const std::string& program) {
    if (!made_) return "no judge directory: " + errors_;
    const std::string dir = root_ + "/" + name;
    ProgramRun run = RunProgramFull(
        {"env", "KV_TOOLS_DIR=" + std::string(POLYGON_TOOLS_DIR), "bash", MAKE_CONTEST_PATH,
         "contestant", dir, "--judge", root_ + "/judge", "--program", program},
        SOURCE_DIR, "");
    if (run.status == 1 && run.errors.find("no sandbox") != std::string::npos) return "skip";
    if (!FileExists(dir + "/SOKSZOG.grd")) return "no grade file: " + run.errors;
    return ResultsOf(ReadFile(dir + "/SOKSZOG.grd"));
  }

  static std::string root_;
  static bool made_;
  static std::string errors_;
};

std::string PolygonContest::root_;
bool PolygonContest::made_ = false;
std::string PolygonContest::errors_;

ProgramRun CheckInputs(const std::string& judge) {
  return RunProgramFull({"env", "KV_TOOLS_DIR=" + std::string(POLYGON_TOOLS_DIR), "bash",
                         CHECK_INPUTS_PATH, judge},
                        SOURCE_DIR, "");
}

TEST_F(PolygonContest, EveryTestInputIsSound) {
  ASSERT_TRUE(made_) << errors_;
  ProgramRun run = CheckInputs(root_ + "/judge");
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.output, "1 task: 20 test inputs checked, 0 refused\n");
  // A copy of the directory with a bow tie in place of test 3.
  const std::string copy = root_ + "/planted";
  RunProgram({"cp", "-r", root_ + "/judge", copy}, root_);
  WriteFile(copy + "/SOKSZOG.be3", "4 0 0\r\n0 0\r\n2 2\r\n2 0\r\n0 2\r\n");
  run = CheckInputs(copy);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "SOKSZOG.be3: the polygon is not simple: sides 1 and 3 share a point: side 1 from "
            "vertex 1 (0, 0) to vertex 2 (2, 2), side 3 from vertex 3 (2, 0) to vertex 4 (0, 2)\n"
            "1 task: 20 test inputs checked, 1 refused\n");
  RemoveTree(copy);
}

TEST_F(PolygonContest, JudgesTheFourExampleContestants) {
  struct Row {
    const char* name;
    std::string program;
    std::string results;
  };
  // The example plan's tests: 1 random 3, 2 vertex 4, 3 edge 8, 4 grid 20,
  // 5 level 50, 6 spikes 100, 7 collinear 200, 8 bound 500, 9 random 1000,
  // a edge 2000, b level 5000, c spikes 8000, d vertex 20000, e grid 50000,
  // f random, g spikes, h collinear, i edge, j level, k bound (100 000).
  const std::vector<Row> rows = {
      {"correct", CONTESTANT_CORRECT, Results(std::vector<int>(20, 1))},
      {"wrong", CONTESTANT_WRONG,
       Results({1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0})},
      {"slow", CONTESTANT_SLOW,
       Results({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"crash", CONTESTANT_CRASH,
       Results({1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Row& r : rows) {
    const std::string got = Judge(r.name, r.program);
    if (got == "skip") GTEST_SKIP() << "the sandbox cannot be made here";
    EXPECT_EQ(got, r.results) << r.name;
  }
}

}  // namespace
