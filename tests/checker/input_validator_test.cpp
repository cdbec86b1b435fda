// The task's input validator: the tests it refuses and why, the reasons in
// the check's words, and its decision on whether a test has an answer
// against the brute force over every third point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/escape.h"
#include "tasks/triangle/triangle_data.h"

namespace {

struct InputCase {
  const char* name;
  std::string input;
  int status;
  std::string errors;  // the standard error, whole
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputValidator : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputValidator, AcceptsASoundTestOrSaysWhyNot) {
  const InputCase& c = GetParam();
  std::string root = MakeTempDir();
  ProgramRun run = RunProgramFull({TRIANGLE_INPUT_PATH}, root, c.input);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(Escape(run.errors), Escape(c.errors));
  EXPECT_EQ(run.output, "");
  RemoveTree(root);
}

const std::string kNoAnswer = "the test has no answer: ";
const std::string kCorners = "a = 1 (0, 0), b = 2 (10, 0)";

INSTANTIATE_TEST_SUITE_P(
    Rows, InputValidator,
    ::testing::Values(
        InputCase{"Sound", "3 1 1 1 2\n0 0\n10 0\n0 10\n", 42, ""},
        InputCase{"SoundWithCrLf", "3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n", 42, ""},
        // q on the other side: the corners are taken either way round.
        InputCase{"SoundBelow", "3 1 -1 1 2\n0 0\n10 0\n0 -10\n", 42, ""},
        // Point 3 holds point 4 inside; point 4 answers.
        InputCase{"SoundInnerPointAnswers", "4 1 1 1 2\n0 0\n10 0\n0 10\n2 3\n", 42, ""},
        // The format and range faults.
        InputCase{"MissingValue", "3 1 1 1 2\n0 0\n10 0\n", 43,
                  "the input ends before its last value\r\n"},
        InputCase{"SameCorners", "3 1 1 1 1\n0 0\n10 0\n0 10\n", 43,
                  "a and b are the same point\r\n"},
        // Tests without an answer.
        InputCase{"TwoPoints", "2 1 1 1 2\n0 0\n10 0\n", 43,
                  kNoAnswer + "no point lies on q's side of the line of side ab, " + kCorners +
                      "\r\n"},
        InputCase{"NoPointOnQsSide", "3 1 1 1 2\n0 0\n10 0\n0 -10\n", 43,
                  kNoAnswer + "no point lies on q's side of the line of side ab, " + kCorners +
                      "\r\n"},
        InputCase{"QOnCornerA", "3 0 0 1 2\n0 0\n10 0\n0 10\n", 43,
                  kNoAnswer + "q (0, 0) lies on the line of side ab, " + kCorners +
                      ", of every triangle abc, never strictly inside\r\n"},
        InputCase{"QOnLineBeyondB", "3 20 0 1 2\n0 0\n10 0\n0 10\n", 43,
                  kNoAnswer + "q (20, 0) lies on the line of side ab, " + kCorners +
                      ", of every triangle abc, never strictly inside\r\n"},
        InputCase{"CornersAtOnePlace", "3 1 1 1 2\n0 0\n0 0\n0 10\n", 43,
                  kNoAnswer +
                      "q (1, 1) lies on the line of side ab, a = 1 (0, 0), b = 2 (0, 0), of "
                      "every triangle abc, never strictly inside\r\n"},
        InputCase{"PointOnSideAb", "4 1 1 1 2\n0 0\n10 0\n0 10\n5 0\n", 43,
                  kNoAnswer + "point 4 (5, 0) lies on side ab, " + kCorners +
                      ", of every triangle abc\r\n"},
        InputCase{"PointAtCornerB", "4 1 1 1 2\n0 0\n10 0\n0 10\n10 0\n", 43,
                  kNoAnswer + "point 4 (10, 0) lies on side ab, " + kCorners +
                      ", of every triangle abc\r\n"},
        // The one point that would hold q comes twice: each is on the
        // other's triangle.
        InputCase{"OnlyCandidateRepeated", "4 1 1 1 2\n0 0\n10 0\n0 10\n0 10\n", 43,
                  kNoAnswer + "every triangle abc, " + kCorners +
                      ", has q on or outside a side, or another point inside or on its "
                      "border\r\n"},
        // q lies beyond every point's reach: (1, 1) is outside both
        // triangles (0,0) (10,0) (9,1) and (0,0) (10,0) (9,2).
        InputCase{"QOutsideEveryTriangle", "4 1 5 1 2\n0 0\n10 0\n9 1\n9 2\n", 43,
                  kNoAnswer + "every triangle abc, " + kCorners +
                      ", has q on or outside a side, or another point inside or on its "
                      "border\r\n"},
        // q on the ray from a through a point: never strictly inside.
        InputCase{"QOnTheOnlyRay", "3 1 1 1 2\n0 0\n10 0\n2 2\n", 43,
                  kNoAnswer + "every triangle abc, " + kCorners +
                      ", has q on or outside a side, or another point inside or on its "
                      "border\r\n"}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// The validator's answer to "is there any c?" agrees with trying every
// third point, on tests small and crowded enough for every degenerate
// placement: repeated points, points on the lines through a and b, q on a
// point. The seeds are fixed.
TEST(InputValidatorAgainstBruteForce, HasAnAnswerExactlyWhenSomeThirdPointAnswers) {
  std::string root = MakeTempDir();
  uint64_t state = 20260;
  auto next = [&state](int64_t lo, int64_t hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return lo + static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(hi - lo + 1));
  };
  int withAnswer = 0, withoutAnswer = 0;
  for (int round = 0; round < 800; round++) {
    tri::Test t;
    int n = static_cast<int>(next(2, 9));
    int64_t span = round % 2 == 0 ? 3 : 40;
    t.p.resize(n + 1);
    for (int i = 1; i <= n; i++) t.p[i] = {next(-span, span), next(-span, span)};
    t.q = {next(-span, span), next(-span, span)};
    t.a = static_cast<int>(next(1, n));
    do t.b = static_cast<int>(next(1, n));
    while (t.b == t.a);
    bool expected = !tri::AllAnswersBrute(t).empty();
    (expected ? withAnswer : withoutAnswer)++;
    ProgramRun run = RunProgramFull({TRIANGLE_INPUT_PATH}, root, tri::FormatTest(t));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, expected ? 42 : 43) << tri::FormatTest(t) << run.errors;
    if (!expected) {
      EXPECT_EQ(run.errors.rfind("the test has no answer: ", 0), 0u) << run.errors;
    }
  }
  // Both kinds came up often enough to mean something.
  EXPECT_GT(withAnswer, 50);
  EXPECT_GT(withoutAnswer, 50);
  RemoveTree(root);
}

}  // namespace
