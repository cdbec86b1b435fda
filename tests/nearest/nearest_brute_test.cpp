// The nearest-point task's check against a naive nearest search: a few thousand seeded small
// tests (coordinates from a small range, where ties abound, and near +-kSafeCoordinate, where
// squared distances pass 2^63), each with an answer that is right, or wrong in c, in d or in
// both, judged by the framework's checker 20 tests a run; and the reference solver and the
// generator held against the same search.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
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

typedef unsigned __int128 Wide;  // the search's own arithmetic, independent of the check's
const long long kSafe = 1518500249;

struct Case {
  long long qx, qy;
  std::vector<std::pair<long long, long long>> points;
};

Wide Squared(long long x, long long y, long long qx, long long qy) {
  Wide dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
  return dx * dx + dy * dy;
}

// Every point's squared distance, by trying each: d[1..n].
std::vector<Wide> Distances(const Case& c) {
  std::vector<Wide> d = {0};
  for (const auto& p : c.points) d.push_back(Squared(p.first, p.second, c.qx, c.qy));
  return d;
}

Wide Least(const std::vector<Wide>& d) {
  Wide least = d[1];
  for (size_t i = 2; i < d.size(); i++) least = d[i] < least ? d[i] : least;
  return least;
}

std::string Decimal(Wide v) {
  std::string s;
  do s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10))); while ((v /= 10) != 0);
  return s;
}

Case MakeCase(std::mt19937_64& random) {
  Case c;
  int n = 1 + static_cast<int>(random() % 8);
  bool far = random() % 4 == 0;
  // Far: the points near one corner of the safe square, q near the other or amid them.
  long long base = far ? kSafe - 4 : 0, spread = far ? 4 : 3;
  auto coordinate = [&](long long from) {
    return from + static_cast<long long>(random() % static_cast<unsigned long long>(2 * spread + 1)) -
           spread;
  };
  bool across = far && random() % 2 == 0;
  c.qx = across ? -kSafe + static_cast<long long>(random() % 3) : coordinate(base);
  c.qy = across ? -kSafe + static_cast<long long>(random() % 3) : coordinate(base);
  for (int i = 0; i < n; i++) {
    long long x = coordinate(base), y = coordinate(base);
    c.points.push_back({x > kSafe ? kSafe : x, y > kSafe ? kSafe : y});
  }
  return c;
}

// An answer and the verdicts the search gives it.
struct Answer {
  std::string Output, Item1, Item2;
};

Answer MakeAnswer(std::mt19937_64& random, const Case& c) {
  std::vector<Wide> d = Distances(c);
  Wide least = Least(d);
  int n = static_cast<int>(c.points.size());
  int cIndex = static_cast<int>(random() % static_cast<unsigned long long>(n + 2));  // 0..n+1
  Wide dValue = least;
  switch (random() % 4) {
    case 0: dValue = least + 1; break;
    case 1: dValue = least > 0 ? least - 1 : least + 2; break;
    case 2: dValue = cIndex >= 1 && cIndex <= n ? d[cIndex] : least; break;
    default: break;
  }
  Answer a;
  a.Output = std::to_string(cIndex) + " " + Decimal(dValue) + "\r\n";
  a.Item1 = cIndex < 1 || cIndex > n ? kNearestBadIndex
            : d[cIndex] == least     ? kNearestRight
                                     : kNearestNotNearest;
  a.Item2 = dValue == least ? kNearestRight : kNearestWrongD;
  return a;
}

int ResultOf(const std::string& verdict) { return verdict == kNearestRight ? 1 : 0; }

TEST(NearestBruteForce, ThreeThousandSeededTestsThroughTheChecker) {
  std::mt19937_64 random(20270104);
  int judged = 0, right[2] = {0, 0};
  for (int run = 0; run < 150; run++) {
    std::vector<NearestTest> tests;
    std::vector<GradeTest> grades;
    for (int t = 0; t < 20; t++) {
      Case c = MakeCase(random);
      Answer a = MakeAnswer(random, c);
      tests.push_back({NearestInput(c.qx, c.qy, c.points), a.Output});
      grades.push_back({{{ResultOf(a.Item1), a.Item1}, {ResultOf(a.Item2), a.Item2}}, 1});
      right[0] += ResultOf(a.Item1);
      right[1] += ResultOf(a.Item2);
    }
    NearestContest contest = LayOutNearest(tests, Checker());
    ProgramRun ran = JudgeNearest(contest);
    ASSERT_TRUE(ran.exited && ran.status == 0) << ran.output;
    ASSERT_EQ(Escape(ReadFile(contest.Work + "/KOZEL.grd")), Escape(GradesOf(grades)))
        << "run " << run << ", first test: " << Escape(tests[0].Input);
    RemoveTree(contest.Root);
    judged += 20;
  }
  EXPECT_EQ(judged, 3000);
  // The answers are mixed: neither item is almost always right or almost always wrong.
  EXPECT_GT(right[0], 600);
  EXPECT_LT(right[0], 2400);
  EXPECT_GT(right[1], 600);
  EXPECT_LT(right[1], 2400);
}

// The reference solver's answer: the first nearest point and the least squared distance.
TEST(NearestBruteForce, TheSolverAnswersAsTheSearch) {
  std::mt19937_64 random(7);
  std::string dir = MakeTempDir();
  for (int t = 0; t < 300; t++) {
    Case c = MakeCase(random);
    WriteFile(dir + "/test.in", NearestInput(c.qx, c.qy, c.points));
    ProgramRun run = RunProgramFull({SOLVE_NEAREST_PATH, "test.in", "test.ans"}, dir, "");
    ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
    std::vector<Wide> d = Distances(c);
    size_t first = 1;
    while (d[first] != Least(d)) first++;
    ASSERT_EQ(ReadFile(dir + "/test.ans"), std::to_string(first) + " " + Decimal(Least(d)) + "\r\n")
        << Escape(NearestInput(c.qx, c.qy, c.points));
  }
  RemoveTree(dir);
}

// Every kind of the generator: the same bytes from the same seed, n points within the safe
// coordinates, CR LF line ends; and the solver's answer of it judged right in both items.
TEST(NearestBruteForce, TheGeneratorsTestsAreSoundAndTheSolverRight) {
  std::string dir = MakeTempDir();
  std::vector<NearestTest> tests;
  for (const char* kind : {"random", "ties", "far"}) {
    for (const char* n : {"1", "2", "57"}) {
      ASSERT_EQ(RunProgram({GEN_NEAREST_PATH, "5", n, kind, "a.in"}, dir).status, 0);
      ChildResult again = RunProgram({GEN_NEAREST_PATH, "5", n, kind}, dir);
      std::string input = ReadFile(dir + "/a.in");
      EXPECT_EQ(Escape(again.output), Escape(input)) << kind;
      std::vector<std::string> lines;
      for (size_t at = 0, end; (end = input.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(input.substr(at, end - at));
      ASSERT_EQ(lines.size(), std::stoul(n) + 1) << kind;
      EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), n);
      for (size_t i = 0; i < lines.size(); i++) {
        std::istringstream values(lines[i]);
        std::vector<long long> v;
        for (long long value; values >> value;) v.push_back(value);
        ASSERT_EQ(v.size(), i == 0 ? 3u : 2u) << lines[i];
        for (size_t k = i == 0 ? 1 : 0; k < v.size(); k++) EXPECT_LE(std::llabs(v[k]), kSafe) << lines[i];
      }
      RunProgramFull({SOLVE_NEAREST_PATH, "a.in", "a.ans"}, dir, "");
      tests.push_back({input, ReadFile(dir + "/a.ans")});
    }
  }
  NearestContest contest = LayOutNearest(tests, Checker());
  ProgramRun ran = JudgeNearest(contest);
  ASSERT_TRUE(ran.exited && ran.status == 0);
  std::vector<GradeTest> all(tests.size(), {{{1, kNearestRight}, {1, kNearestRight}}, 1});
  EXPECT_EQ(Escape(ReadFile(contest.Work + "/KOZEL.grd")), Escape(GradesOf(all)));
  RemoveTree(contest.Root);
  RemoveTree(dir);
}

}  // namespace
