// The point-in-polygon checker judged end to end, in a contest laid out as
// an organiser would (the checker installed as the task's program, the
// catalogue, test inputs and reference outputs; the contestant's outputs
// and time files): the grade file, the console and the exit status. The
// tables take the polygons and points of the geometry unit's own list of
// cases, the reading of the answer, the test-data faults; a brute-force
// agreement judges thousands of generated tests with random answers against
// the winding number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/polygon/polygon_data.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest.h"
#include "tests/support/contest_files.h"

namespace {

// The task's verdicts, Windows-1250, written out here so that a changed
// byte of the product fails.
const std::string kRight = "HELYES";
const std::string kBadForm = "HIBA: Output form\xE1tum hiba!";
const std::string kBadValue = "HIBA: a v\xE1lasz csak -1, 0 vagy 1 lehet!";
const std::string kInside = "HIBA: a q pont a soksz\xF6g belsej\xE9" "ben van!";
const std::string kBorder = "HIBA: a q pont a soksz\xF6g hat\xE1r\xE1n van!";
const std::string kOutside = "HIBA: a q pont a soksz\xF6g\xF6n k\xEDv\xFCl van!";
const std::string kBadVertexCount = "TEST ERROR: Invalid number of vertices";
const std::string kBadCoordinate = "TEST ERROR: Coordinate out of range";

struct Case {
  std::string name;
  std::string input;   // the test input
  std::string output;  // the contestant's output
  std::string verdict;
  int result;
};

typedef std::vector<std::vector<int>> Vertices;

std::string Polygon(const Vertices& v, int qx, int qy) {
  std::vector<std::string> lines = {std::to_string(v.size()) + " " + std::to_string(qx) + " " +
                                    std::to_string(qy)};
  for (const std::vector<int>& p : v) lines.push_back(std::to_string(p[0]) + " " + std::to_string(p[1]));
  return Crlf(lines);
}

const Vertices kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const Vertices kSquareClockwise = {{0, 4}, {4, 4}, {4, 0}, {0, 0}};
const Vertices kDiamond = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
const Vertices kU = {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};

Contest MakeContest(const std::vector<Case>& cases) {
  std::vector<ContestTest> tests;
  for (size_t i = 0; i < cases.size(); i++)
    tests.push_back({cases[i].input, "0\r\n", cases[i].output, static_cast<int32_t>(i) + 1});
  return LayOutContest(tests, "2.0", CheckerUnderTest("KV_POLYGON_CHECKER_EXE", POLYGON_CHECKER_PATH));
}

void JudgeBatch(const std::vector<Case>& cases) {
  ASSERT_LE(cases.size(), 20u);
  Contest c = MakeContest(cases);
  ChildResult run = RunInstalledChecker(c.Judge, "TRI.exe", c.Work);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << Escape(run.output);
  EXPECT_EQ(run.output, "");
  std::vector<OneItemTest> tests;
  for (size_t i = 0; i < cases.size(); i++)
    tests.push_back({cases[i].result, cases[i].verdict, static_cast<int>(i) + 1});
  const std::string grades = ReadFile(c.Work + "/TRI.grd");
  const std::string expected = OneItemGrades(tests);
  EXPECT_EQ(Escape(grades), Escape(expected));
  if (grades != expected)
    for (const Case& k : cases) ADD_FAILURE() << "case in batch: " << k.name;
  RemoveTree(c.Root);
}

// Each point of a polygon with its place (-1, 0, 1): the right answer is
// accepted, and the next wrong one is refused with the verdict of the
// true place.
struct Place {
  const char* name;
  int x, y;
  int place;
};

void JudgePlaces(const Vertices& polygon, const std::vector<Place>& places) {
  std::vector<Case> cases;
  for (const Place& p : places) {
    const std::string input = Polygon(polygon, p.x, p.y);
    const std::string truth = p.place < 0 ? kInside : p.place == 0 ? kBorder : kOutside;
    const int wrong = p.place == 1 ? -1 : p.place + 1;
    cases.push_back({std::string(p.name) + ", right", input, std::to_string(p.place) + "\r\n", kRight, 1});
    cases.push_back({std::string(p.name) + ", wrong", input, std::to_string(wrong) + "\r\n", truth, 0});
  }
  for (size_t at = 0; at < cases.size(); at += 20)
    JudgeBatch(std::vector<Case>(cases.begin() + at,
                                 cases.begin() + std::min(cases.size(), at + 20)));
}

const std::vector<Place> kSquarePlaces = {
    {"the centre", 2, 2, -1},
    {"right of it", 5, 2, 1},
    {"below it", 2, -1, 1},
    {"left of it", -1, 2, 1},
    {"above it", 2, 5, 1},
    {"the bottom side, nothing below", 2, 0, 0},
    {"the lowest corner", 0, 0, 0},
    {"the top side", 2, 4, 0},
    {"the right side", 4, 2, 0},
    {"the left side", 0, 2, 0},
    {"the top right corner", 4, 4, 0},
};

TEST(PolygonChecker, TheSquare) { JudgePlaces(kSquare, kSquarePlaces); }

TEST(PolygonChecker, TheSquareClockwise) { JudgePlaces(kSquareClockwise, kSquarePlaces); }

TEST(PolygonChecker, TheDiamond) {
  JudgePlaces(kDiamond, {
                            {"level with two vertices", 1, 2, -1},
                            {"below the centre", 2, 1, -1},
                            {"beside a side", 0, 3, 1},
                            {"level with a vertex, right", 5, 2, 1},
                            {"a vertex level with another", 4, 2, 0},
                            {"the lowest vertex", 2, 0, 0},
                        });
}

TEST(PolygonChecker, TheUShape) {
  JudgePlaces(kU, {
                      {"in the notch", 3, 4, 1},
                      {"in the left arm", 1, 4, -1},
                      {"in the right arm", 5, 4, -1},
                      {"on the notch's floor", 3, 2, 0},
                      {"on the notch's side", 4, 4, 0},
                      {"the notch's top, between the arms", 3, 6, 1},
                      {"level with the notch's floor, outside", 7, 2, 1},
                  });
}

// Collinear vertices and a spike: a side subdivided, and a thin wedge.
TEST(PolygonChecker, CollinearVerticesAndSpikes) {
  const Vertices collinear = {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}};
  JudgePlaces(collinear, {
                             {"inside", 1, 1, -1},
                             {"at a collinear vertex", 2, 0, 0},
                             {"level with collinear vertices", 1, 0, 0},
                             {"right of a collinear run", 5, 2, 1},
                         });
  const Vertices spike = {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1000, 10}, {0, 12}};
  JudgePlaces(spike, {
                         {"in the spike", 900, 10, -1},
                         {"above the spike", 900, 11, 1},
                         {"the spike's tip", 1000, 10, 0},
                         {"under the spike", 500, 1, 1},
                         {"in the foot", 5, 1, 0},
                         {"in the foot's corner", 1, 1, 0},
                     });
}

TEST(PolygonChecker, ReadsTheContestantsAnswer) {
  const std::string in = Polygon(kSquare, 2, 2);   // inside
  const std::string on = Polygon(kSquare, 2, 0);   // on the border
  JudgeBatch({
      {"-1 with a line end", in, "-1\r\n", kRight, 1},
      {"-1 alone", in, "-1", kRight, 1},
      {"blanks first", in, " \t\r\n-1", kRight, 1},
      {"words after", in, "-1 inside\r\nmore", kRight, 1},
      {"$FFFFFFFF reads as -1", in, "$FFFFFFFF", kRight, 1},
      {"0 on the border", on, "0", kRight, 1},
      {"-0 is 0", on, "-0", kRight, 1},
      {"+0 is 0", on, "+0\r\n", kRight, 1},
      {"an empty output is no 0", on, "", kBadForm, 0},
      {"blanks only are no 0", on, "  \r\n", kBadForm, 0},
      {"an end marker first is no 0", on, "\x1A" "0", kBadForm, 0},
      {"a real number", in, "-1.0", kBadForm, 0},
      {"a word", in, "inside", kBadForm, 0},
      {"a digit glued to a letter", in, "-1x", kBadForm, 0},
      {"beyond 32 bits", in, "4294967295", kBadForm, 0},
      {"2", in, "2", kBadValue, 0},
      {"-2", in, "-2", kBadValue, 0},
      {"a large value", in, "2147483647", kBadValue, 0},
      {"1 for a point inside", in, "1", kInside, 0},
      {"-1 for a point on the border", on, "-1", kBorder, 0},
  });
}

TEST(PolygonChecker, ReportsBrokenTestDataAsTestError) {
  const int64_t bound = poly::kMaxCoord;
  const std::string b = std::to_string(bound);
  const std::string beyond = std::to_string(bound + 1);
  JudgeBatch({
      {"no vertices", Crlf({"0 1 1"}), "1", kBadVertexCount, 0},
      {"one vertex", Crlf({"1 1 1", "1 1"}), "0", kBadVertexCount, 0},
      {"a segment there and back", Crlf({"2 1 1", "0 0", "2 2"}), "0", kBadVertexCount, 0},
      {"n negative", Crlf({"-3 1 1"}), "1", kBadVertexCount, 0},
      {"n beyond 100000", Crlf({"100001 1 1"}), "1", kBadVertexCount, 0},
      {"an empty test input", "", "1", kBadVertexCount, 0},
      {"a vertex beyond the bound", Crlf({"3 0 0", "0 0", beyond + " 0", "0 5"}), "1",
       kBadCoordinate, 0},
      {"a vertex beyond the bound below", Crlf({"3 0 0", "0 0", "5 -" + beyond, "0 5"}), "1",
       kBadCoordinate, 0},
      {"q beyond the bound", Crlf({"3 -" + beyond + " 0", "0 0", "5 0", "0 5"}), "1",
       kBadCoordinate, 0},
      {"every coordinate at the bound",
       Crlf({"4 " + b + " " + b, "-" + b + " -" + b, b + " -" + b, b + " " + b, "-" + b + " " + b}),
       "0", kRight, 1},
      {"the far point one unit left of the bound",
       Crlf({"3 " + b + " 0", "-" + b + " -" + b, b + " " + b, "-" + b + " " + b}), "1",
       kRight, 1},
      {"values spread over lines", "4 2\r\n2\r\n0\r\n0\r\n4 0\r\n4\r\n4\r\n0 4\r\n", "-1", kRight, 1},
      {"the input ending early reads 0", Crlf({"4 1 3", "0 0", "4 0", "4 4"}), "1", kRight, 1},
  });
}

TEST(PolygonChecker, EndsTheRunOnAMalformedTestInput) {
  for (const std::string& input :
       {Crlf({"4 2 x", "0 0", "4 0", "4 4", "0 4"}), Crlf({"4 2 2", "0 0", "4 0.5", "4 4", "0 4"}),
        Crlf({"4 2 2", "0 0", "4 0", "2147483648 4", "0 4"})}) {
    SCOPED_TRACE(Escape(input));
    Contest c = MakeContest({{"malformed", input, "-1", "", 0}});
    ChildResult run = RunInstalledChecker(c.Judge, "TRI.exe", c.Work);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 106);
    EXPECT_EQ(run.output.substr(0, 22), "Runtime error 106 at $") << Escape(run.output);
    EXPECT_FALSE(FileExists(c.Work + "/TRI.grd"));
    RemoveTree(c.Root);
  }
}

// Tests at the framework's bound, from the generator, answered by the
// reference solver: accepted; and every other answer refused.
TEST(PolygonChecker, JudgesTheLargestTests) {
  std::vector<Case> cases;
  for (const char* kind : {"random", "spikes", "grid", "bound", "vertex", "edge"}) {
    poly::Test t;
    ASSERT_TRUE(poly::Generate(11, 100000, kind, t));
    const int truth = poly::LocateByWinding(t);
    const std::string input = poly::FormatTest(t);
    const std::string verdict = truth < 0 ? kInside : truth == 0 ? kBorder : kOutside;
    cases.push_back({std::string(kind) + ", right", input, poly::FormatAnswer(truth), kRight, 1});
    cases.push_back({std::string(kind) + ", wrong", input,
                     poly::FormatAnswer(truth == 1 ? -1 : truth + 1), verdict, 0});
  }
  JudgeBatch(cases);
}

// splitmix64, for the seeded tests of the agreement.
uint64_t Mix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The checker against a naive point location, the winding number in 128-bit
// arithmetic (the tools' LocateByWinding), on 3000 generated tests of every
// kind with 3..40 vertices, each with a random answer of -1, 0, 1; 150 runs
// of 20 tests.
TEST(PolygonChecker, AgreesWithTheWindingNumberOnSmallTests) {
  uint64_t state = 31;
  const std::vector<std::string>& kinds = poly::GeneratorKinds();
  int places[3] = {0, 0, 0};
  for (int run = 0; run < 150; run++) {
    std::vector<Case> cases;
    for (int i = 0; i < 20; i++) {
      poly::Test t;
      const int n = 3 + static_cast<int>(Mix(state) % 38);
      const std::string& kind = kinds[Mix(state) % kinds.size()];
      ASSERT_TRUE(poly::Generate(Mix(state), n, kind, t));
      const int truth = poly::LocateByWinding(t);
      places[truth + 1]++;
      const int answer = static_cast<int>(Mix(state) % 3) - 1;
      const std::string verdict = answer == truth ? kRight
                                  : truth < 0     ? kInside
                                  : truth == 0    ? kBorder
                                                  : kOutside;
      cases.push_back({kind + " n=" + std::to_string(n) + ": " + Escape(poly::FormatTest(t)),
                       poly::FormatTest(t), poly::FormatAnswer(answer), verdict,
                       answer == truth ? 1 : 0});
    }
    JudgeBatch(cases);
    if (HasFailure()) return;
  }
  // Every place is met often.
  for (int count : places) EXPECT_GT(count, 300);
}

// The same on small simple polygons of a grid of 6 x 6 points, drawn at
// random and kept when the brute force finds them simple, with q anywhere
// on the grid: vertices, sides and levels shared everywhere. 2000 tests,
// 100 runs of 20; small polygons hold few grid points strictly inside.
TEST(PolygonChecker, AgreesWithTheWindingNumberOnGridPolygons) {
  uint64_t state = 977;
  int places[3] = {0, 0, 0};
  for (int run = 0; run < 100; run++) {
    std::vector<Case> cases;
    while (cases.size() < 20) {
      poly::Test t;
      const int n = 3 + static_cast<int>(Mix(state) % 7);
      t.p.assign(1, poly::Pt{});
      for (int k = 0; k < n; k++)
        t.p.push_back(poly::Pt{static_cast<int64_t>(Mix(state) % 6), static_cast<int64_t>(Mix(state) % 6)});
      if (!poly::IsSimpleBrute(t)) continue;
      t.q = poly::Pt{static_cast<int64_t>(Mix(state) % 6), static_cast<int64_t>(Mix(state) % 6)};
      const int truth = poly::LocateByWinding(t);
      places[truth + 1]++;
      const int answer = static_cast<int>(Mix(state) % 3) - 1;
      const std::string verdict = answer == truth ? kRight
                                  : truth < 0     ? kInside
                                  : truth == 0    ? kBorder
                                                  : kOutside;
      cases.push_back({Escape(poly::FormatTest(t)), poly::FormatTest(t), poly::FormatAnswer(answer),
                       verdict, answer == truth ? 1 : 0});
    }
    JudgeBatch(cases);
    if (HasFailure()) return;
  }
  EXPECT_GT(places[0], 100);  // inside
  EXPECT_GT(places[1], 200);  // on the border
  EXPECT_GT(places[2], 400);  // outside
}

}  // namespace
