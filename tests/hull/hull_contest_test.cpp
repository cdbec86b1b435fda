// The hull task's contest as the tools make it: make_contest.sh lays out a
// judge directory from the task's own plan (tests of 1 to 100000 points of
// every kind, reference outputs from the solver) and judges the four example
// contestants of examples/hull/ in their sandbox; each grade file holds the
// points it deserves, item by item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hull/hull_verdicts.h"
#include "tests/support/child_process.h"

namespace {

const std::string kOverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";

// The grade file's first two lines, the results of items 1 and 2 for the 20
// tests, as numbers; and the verdict line of test t, item i.
struct Grades {
  std::vector<int> Items[2];
  std::string Text;
  std::string Verdict(int test, int item) const {
    const std::string head = (test < 10 ? " " : "") + std::to_string(test) + "." +
                             std::to_string(item) + " ";
    const size_t at = Text.find("\r\n" + head);
    if (at == std::string::npos) return "(none)";
    const size_t start = at + 2 + head.size();
    return Text.substr(start, Text.find("\r\n", start) - start);
  }
};

Grades ReadGrades(const std::string& path) {
  Grades g;
  g.Text = ReadFile(path);
  size_t at = 0;
  for (int item = 0; item < 2; item++) {
    const size_t end = g.Text.find("\r\n", at);
    const std::string line = g.Text.substr(at, end - at);
    for (size_t i = 0; i + 3 <= line.size(); i += 3) g.Items[item].push_back(std::stoi(line.substr(i, 3)));
    at = end + 2;
  }
  return g;
}

class HullContest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = MakeTempDir();
    const ProgramRun run = RunProgramFull(
        {"env", "KV_TOOLS_DIR=" + std::string(TOOLS_DIR), "bash", MAKE_CONTEST_PATH, "judge",
         root_ + "/judge", "--type", "hull", "--checker", HULL_CHECKER_PATH},
        root_, "");
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  static void TearDownTestSuite() { RemoveTree(root_); }

  // The contestant's grade file, after the tools ran and judged it.
  static Grades Judge(const std::string& name, const std::string& program) {
    const ProgramRun run = RunProgramFull(
        {"env", "KV_TOOLS_DIR=" + std::string(TOOLS_DIR), "bash", MAKE_CONTEST_PATH,
         "contestant", root_ + "/" + name, "--judge", root_ + "/judge", "--program", program},
        root_, "");
    EXPECT_EQ(run.status, 0) << run.errors;
    return ReadGrades(root_ + "/" + name + "/BUROK.grd");
  }

  static std::string root_;
};

std::string HullContest::root_;

TEST_F(HullContest, TheCorrectContestantGetsEveryPoint) {
  const Grades g = Judge("correct", CONTESTANT_CORRECT);
  ASSERT_EQ(g.Items[0].size(), 20u);
  for (int item = 0; item < 2; item++)
    for (int t = 0; t < 20; t++) EXPECT_EQ(g.Items[item][t], 1) << g.Text;
}

// Gift wrapping is O(n h): the test of 100000 points all on the hull (test
// 19 of the plan) goes over the time limit; every other test is right.
TEST_F(HullContest, TheSlowContestantLosesTheTestOfManyCorners) {
  const Grades g = Judge("slow", CONTESTANT_SLOW);
  ASSERT_EQ(g.Items[0].size(), 20u);
  for (int t = 1; t <= 20; t++) {
    EXPECT_EQ(g.Items[0][t - 1], t == 19 ? 0 : 1) << t;
    EXPECT_EQ(g.Items[1][t - 1], t == 19 ? 0 : 1) << t;
  }
  EXPECT_EQ(g.Verdict(19, 1), kOverTime);
}

// A table of 1000 points: every larger test (13 on) aborts with no output,
// which reads as the count 0.
TEST_F(HullContest, TheCrashingContestantLosesEveryLargeTest) {
  const Grades g = Judge("crash", CONTESTANT_CRASH);
  ASSERT_EQ(g.Items[0].size(), 20u);
  for (int t = 1; t <= 20; t++) {
    EXPECT_EQ(g.Items[0][t - 1], t <= 12 ? 1 : 0) << t;
    EXPECT_EQ(g.Items[1][t - 1], t <= 12 ? 1 : 0) << t;
    if (t > 12) {
      EXPECT_EQ(g.Verdict(t, 1), kWrongCount);
      EXPECT_EQ(g.Verdict(t, 2), kBadHullCount);
    }
  }
}

// Keeping the points on the hull's edges: right where none lies between two
// corners (one point, two, repeats), wrong with an extra corner on a line.
TEST_F(HullContest, TheWrongContestantKeepsPointsOnTheEdges) {
  const Grades g = Judge("wrong", CONTESTANT_WRONG);
  ASSERT_EQ(g.Items[0].size(), 20u);
  for (int t : {1, 2}) EXPECT_EQ(g.Items[1][t - 1], 1) << t;
  // Points on a polygon's edges (test 13): extra corners. All on one line
  // (test 16): the line's points there and back, more than n of them.
  EXPECT_EQ(g.Items[0][12], 0);
  EXPECT_EQ(g.Verdict(13, 2), kExtra);
  EXPECT_EQ(g.Items[0][15], 0);
  EXPECT_EQ(g.Verdict(16, 2), kBadHullCount);
  int right = 0;
  for (int t = 0; t < 20; t++) right += g.Items[1][t];
  EXPECT_GT(right, 2);
  EXPECT_LT(right, 20);
}

}  // namespace
