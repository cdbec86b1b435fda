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

// --strict: exactly the generator's form, on top of everything the check's
// rules refuse. Each row also says whether the check's own rules, without
// --strict, take the same bytes: the strict form refuses other spellings of
// the same values, which the lenient reading accepts.
struct StrictCase {
  const char* name;
  std::string input;
  std::string errors;  // the standard error with --strict, whole ("" sound)
  int lenientStatus;   // the status without --strict
};

void PrintTo(const StrictCase& c, std::ostream* os) { *os << c.name; }

class StrictInputValidator : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictInputValidator, TakesOnlyTheGeneratorsForm) {
  const StrictCase& c = GetParam();
  std::string root = MakeTempDir();
  ProgramRun strict = RunProgramFull({TRIANGLE_INPUT_PATH, "--strict"}, root, c.input);
  ASSERT_TRUE(strict.exited);
  EXPECT_EQ(strict.status, c.errors.empty() ? 42 : 43);
  EXPECT_EQ(Escape(strict.errors), Escape(c.errors));
  EXPECT_EQ(strict.output, "");
  // The same from a file, with the option after --input.
  WriteFile(root + "/test.in", c.input);
  ProgramRun fromFile =
      RunProgramFull({TRIANGLE_INPUT_PATH, "--input", "test.in", "--strict"}, root, "");
  EXPECT_EQ(fromFile.status, strict.status);
  EXPECT_EQ(Escape(fromFile.errors), Escape(c.errors));
  ProgramRun lenient = RunProgramFull({TRIANGLE_INPUT_PATH}, root, c.input);
  EXPECT_EQ(lenient.status, c.lenientStatus) << lenient.errors;
  RemoveTree(root);
}

// The sample of the exported package, as the generator's form has it.
const std::string kSample = "5 2 1 1 2\n0 0\n8 0\n4 6\n3 2\n9 4\n";

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; b++) bytes += static_cast<char>(b);
  return bytes;
}

std::string Printable(int from, int to) {
  std::string text;
  for (int c = from; c < to; c++) text += static_cast<char>(c);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StrictInputValidator,
    ::testing::Values(
        StrictCase{"Sound", kSample, "", 42},
        StrictCase{"SoundWithCrLf", "5 2 1 1 2\r\n0 0\r\n8 0\r\n4 6\r\n3 2\r\n9 4\r\n", "", 42},
        StrictCase{"SoundNegative", "3 1 -1 1 2\n0 0\n10 0\n0 -10\n", "", 42},
        // problemtools' junk files: an empty file; binary bytes; the ASCII
        // characters 32 up to 127; printable text.
        StrictCase{"JunkEmptyFile", "", "the input ends before its last value\r\n", 43},
        StrictCase{"JunkBinaryBytes", AllBytes(),
                   "line 1: a value that is no plain decimal integer\r\n", 43},
        StrictCase{"JunkAsciiFrom32To127", Printable(32, 127),
                   "line 1: a blank at the start of the line\r\n", 43},
        StrictCase{"JunkPrintableText", Printable(48, 127) + " \t\n\r",
                   "line 1: a value that is no plain decimal integer\r\n", 43},
        // problemtools' changes to a sound test: a blank added after every
        // blank and line end; a blank after every line end; every line end
        // doubled; ten zeros before every integer; junk after the end.
        StrictCase{"JunkSpacesAddedToWhitespace",
                   "5  2  1  1  2\n 0  0\n 8  0\n 4  6\n 3  2\n 9  4\n ",
                   "line 1: more than one blank between two values\r\n", 42},
        StrictCase{"JunkSpaceAfterEveryLineEnd", "5 2 1 1 2\n 0 0\n 8 0\n 4 6\n 3 2\n 9 4\n ",
                   "line 2: a blank at the start of the line\r\n", 42},
        StrictCase{"JunkLineEndsDoubled", "5 2 1 1 2\n\n0 0\n\n8 0\n\n4 6\n\n3 2\n\n9 4\n\n",
                   "line 2: an empty line\r\n", 42},
        StrictCase{"JunkLeadingZeros",
                   "00000000005 00000000002 00000000001 00000000001 00000000002\n"
                   "00000000000 00000000000\n00000000008 00000000000\n00000000004 00000000006\n"
                   "00000000003 00000000002\n00000000009 00000000004\n",
                   "line 1: a value with a leading zero\r\n", 42},
        StrictCase{"JunkAfterTheEnd", kSample + "x7!q 3\t%",
                   "line 7: more follows the last point's line\r\n", 43},
        // Each rule of the form on its own.
        StrictCase{"BlankAtLineEnd", "5 2 1 1 2\n0 0\n8 0 \n4 6\n3 2\n9 4\n",
                   "line 3: a blank at the end of the line\r\n", 42},
        StrictCase{"BlankAtTheLastLinesEnd", "5 2 1 1 2\n0 0\n8 0\n4 6\n3 2\n9 4 \n",
                   "line 6: a blank at the end of the line\r\n", 42},
        StrictCase{"TabBetweenValues", "5 2 1 1 2\n0\t0\n8 0\n4 6\n3 2\n9 4\n",
                   "line 2: a value that is no plain decimal integer\r\n", 42},
        StrictCase{"LeadingZero", "5 2 1 1 2\n0 0\n08 0\n4 6\n3 2\n9 4\n",
                   "line 3: a value with a leading zero\r\n", 42},
        StrictCase{"LeadingZeroAfterMinus", "3 1 -1 1 2\n0 0\n10 0\n0 -010\n",
                   "line 4: a zero after a minus sign\r\n", 42},
        StrictCase{"MinusZero", "5 2 1 1 2\n0 -0\n8 0\n4 6\n3 2\n9 4\n",
                   "line 2: a zero after a minus sign\r\n", 42},
        StrictCase{"PlusSign", "5 2 1 1 2\n0 0\n+8 0\n4 6\n3 2\n9 4\n",
                   "line 3: a value that is no plain decimal integer\r\n", 42},
        StrictCase{"ByteOrderMark", "\xEF\xBB\xBF" + kSample,
                   "line 1: a value that is no plain decimal integer\r\n", 43},
        StrictCase{"LfThenCrLf", "5 2 1 1 2\n0 0\n8 0\r\n4 6\n3 2\n9 4\n",
                   "line 3: the line ends with CR LF, the first line with LF\r\n", 42},
        StrictCase{"CrLfThenLf", "5 2 1 1 2\r\n0 0\r\n8 0\r\n4 6\r\n3 2\r\n9 4\n",
                   "line 6: the line ends with LF, the first line with CR LF\r\n", 42},
        StrictCase{"CrAlone", "5 2 1 1 2\r0 0\r8 0\r4 6\r3 2\r9 4\r",
                   "line 1: a CR without an LF after it\r\n", 42},
        StrictCase{"NoLineEndAtTheEnd", "5 2 1 1 2\n0 0\n8 0\n4 6\n3 2\n9 4",
                   "line 6: no line end after the line's last value\r\n", 42},
        StrictCase{"EndMarkerAfterTheEnd", kSample + "\x1A",
                   "line 7: more follows the last point's line\r\n", 42},
        StrictCase{"ValueOnTheNextLine", "5 2 1 1\n2\n0 0\n8 0\n4 6\n3 2\n9 4\n",
                   "line 1: the line ends before its last value\r\n", 42},
        StrictCase{"ThreeValuesOnAPointLine", "5 2 1 1 2\n0 0 7\n8 0\n4 6\n3 2\n9 4\n",
                   "line 2: more values than the line holds\r\n", 42},
        StrictCase{"BeyondInt32", "5 2 1 1 2\n0 0\n8 0\n4 6\n3 2\n9 2147483648\n",
                   "line 6: a value is not a valid integer\r\n", 43},
        StrictCase{"ElevenDigits", "5 2 1 1 2\n0 0\n8 0\n4 6\n3 2\n9 10000000000\n",
                   "line 6: a value is not a valid integer\r\n", 43},
        // In the form, and still no sound test: the same reasons as without
        // --strict.
        StrictCase{"FormButSameCorners", "3 1 1 1 1\n0 0\n10 0\n0 10\n",
                   "a and b are the same point\r\n", 43},
        StrictCase{"FormButBeyondTheBound", "3 1 1 1 2\n0 0\n10 0\n0 -1518500250\n",
                   "a coordinate lies beyond +-1518500249\r\n", 43},
        StrictCase{"FormButNoAnswer", "3 1 1 1 2\n0 0\n10 0\n0 -10\n",
                   kNoAnswer + "no point lies on q's side of the line of side ab, " + kCorners +
                       "\r\n",
                   43}),
    [](const ::testing::TestParamInfo<StrictCase>& info) { return std::string(info.param.name); });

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
    // The generator's text form is the strict form: every other round
    // reads it so.
    std::vector<std::string> argv = {TRIANGLE_INPUT_PATH};
    if (round % 2 == 1) argv.push_back("--strict");
    ProgramRun run = RunProgramFull(argv, root, tri::FormatTest(t));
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
