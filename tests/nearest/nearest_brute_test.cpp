// The nearest-point task's check against a naive nearest search: a few thousand seeded small
// tests (coordinates from a small range, where ties abound, and near +-kSafeCoordinate, where
// squared distances pass 2^63), each with an answer that is the first nearest point, another
// nearest point, a point farther away or no point at all, judged by the framework's checker 20
// tests a run; and the reference solver and the generator held against the same search.
#include <gtest/gtest.h>

#include <map>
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

Case MakeCase(std::mt19937_64& random) {
  Case c;
  int n = 1 + static_cast<int>(random() % 8);
  bool far = random() % 4 == 0;
  // Far: the points near one corner of the safe square, q near the other or amid them.
  // A spread of 1 or 2 gives a few cells to many points: ties at the least distance are common.
  long long base = far ? kSafe - 4 : 0, spread = 1 + static_cast<long long>(random() % 4);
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
  std::vector<int> nearest;
  for (int i = 1; i <= n; i++)
    if (d[i] == least) nearest.push_back(i);
  // Half the answers a nearest point, any of them; the others any number 0..n+1.
  int cIndex = random() % 2 == 0 ? nearest[random() % nearest.size()]
                                 : static_cast<int>(random() % static_cast<unsigned long long>(n + 2));
  Answer a;
  a.Output = std::to_string(cIndex) + "\r\n";
  a.Item1 = cIndex < 1 || cIndex > n ? kNearestBadIndex
            : d[cIndex] == least     ? kNearestRight
                                     : kNearestNotNearest;
  a.Item2 = a.Item1 != kNearestRight ? a.Item1 : cIndex == nearest[0] ? kNearestRight : kNearestNotFirst;
  return a;
}

int ResultOf(const std::string& verdict) { return verdict == kNearestRight ? 1 : 0; }

TEST(NearestBruteForce, ThreeThousandSeededTestsThroughTheChecker) {
  std::mt19937_64 random(20270104);
  int judged = 0;
  std::map<std::string, int> kinds;  // how often each pair of verdicts came
  for (int run = 0; run < 150; run++) {
    std::vector<NearestTest> tests;
    std::vector<GradeTest> grades;
    for (int t = 0; t < 20; t++) {
      Case c = MakeCase(random);
      Answer a = MakeAnswer(random, c);
      tests.push_back({NearestInput(c.qx, c.qy, c.points), a.Output});
      grades.push_back({{{ResultOf(a.Item1), a.Item1}, {ResultOf(a.Item2), a.Item2}}, 1});
      kinds[a.Item1 + " / " + a.Item2]++;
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
  // The answers are mixed: each of the four outcomes comes often (the rarest, a nearest point
  // that is not the first, about 200 times).
  EXPECT_EQ(kinds.size(), 4u);
  for (const auto& kind : kinds) EXPECT_GT(kind.second, 150) << Escape(kind.first);
}

// The reference solver's answer: the first nearest point.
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
    ASSERT_EQ(ReadFile(dir + "/test.ans"), std::to_string(first) + "\r\n")
        << Escape(NearestInput(c.qx, c.qy, c.points));
  }
  RemoveTree(dir);
}

// Every kind of the generator: the same bytes from the same seed, n points within the safe
// coordinates, CR LF line ends, each kind what it is for (ties: every point within 6 of q on both
// axes; far: some squared distance past 2^63); and the solver's answer judged right in both items.
TEST(NearestBruteForce, TheGeneratorsTestsAreSoundAndTheSolverRight) {
  std::string dir = MakeTempDir();
  std::vector<NearestTest> tests;
  for (const char* kind : {"ties", "far"}) {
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
      Case c;
      for (size_t i = 0; i < lines.size(); i++) {
        std::istringstream values(lines[i]);
        std::vector<long long> v;
        for (long long value; values >> value;) v.push_back(value);
        ASSERT_EQ(v.size(), i == 0 ? 3u : 2u) << lines[i];
        for (size_t k = i == 0 ? 1 : 0; k < v.size(); k++) EXPECT_LE(std::llabs(v[k]), kSafe) << lines[i];
        if (i == 0) {
          c.qx = v[1];
          c.qy = v[2];
        } else {
          c.points.push_back({v[0], v[1]});
        }
      }
      Wide farthest = 0;
      for (const auto& p : c.points) {
        if (std::string(kind) == "ties") {
          EXPECT_LE(std::llabs(p.first - c.qx), 6) << lines[0];
          EXPECT_LE(std::llabs(p.second - c.qy), 6) << lines[0];
        }
        Wide d = Squared(p.first, p.second, c.qx, c.qy);
        farthest = d > farthest ? d : farthest;
      }
      if (std::string(kind) == "far" && std::string(n) == "57") {
        EXPECT_GT(farthest, static_cast<Wide>(1) << 63);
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

// A kind the generator has not, or a size beyond 1..100000: exit status 2 and the one line that
// make_contest.sh shows.
TEST(NearestBruteForce, TheGeneratorRefusesWrongArguments) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"1", "5", "random"}, {"1", "0", "ties"}, {"1", "100001", "far"}, {"1", "5x", "far"},
           {"1", "5"}}) {
    args.insert(args.begin(), GEN_NEAREST_PATH);
    ProgramRun run = RunProgramFull(args, "/tmp", "");
    EXPECT_TRUE(run.exited && run.status == 2) << args[2];
    EXPECT_EQ(run.errors,
              "gen_nearest: takes SEED N KIND [OUTPUT], N 1..100000, KIND ties or far\n");
    EXPECT_EQ(run.output, "");
  }
}

}  // namespace
