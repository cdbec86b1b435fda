// The tools around the checker: the reference solver against a brute force
// that applies the task's rules literally, the generator's promises (range,
// size, an answer in every test, reproducibility), the command-line tools'
// file forms, and the runner's time files and statuses.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tasks/triangle/triangle_data.h"

namespace {

using tri::Pt;


tri::Test MakeTest(std::vector<Pt> points, Pt q, int a, int b) {
  tri::Test t;
  t.p.push_back(Pt{});
  for (const Pt& p : points) t.p.push_back(p);
  t.q = q;
  t.a = a;
  t.b = b;
  return t;
}

int BruteSmallest(const tri::Test& t) {
  std::vector<int> all = tri::AllAnswersBrute(t);
  return all.empty() ? 0 : all.front();
}

// ---- the reference solver on hand-made tests -------------------------------

struct HandCase {
  const char* name;
  std::vector<Pt> points;
  Pt q;
  int a, b;
  int expected;  // the smallest answer, 0 for none
};

// Points 1 = (0,0) and 2 = (10,0) are a and b throughout; q = (5,1).
const HandCase kHandCases[] = {
    {"lone third corner", {{0, 0}, {10, 0}, {5, 5}}, {5, 1}, 1, 2, 3},
    {"clockwise corners", {{0, 0}, {10, 0}, {5, 5}}, {5, 1}, 2, 1, 3},
    {"q on the line ab", {{0, 0}, {10, 0}, {5, 5}}, {5, 0}, 1, 2, 0},
    {"a point on segment ab", {{0, 0}, {10, 0}, {5, 5}, {3, 0}}, {5, 1}, 1, 2, 0},
    {"a point on line ab beyond b", {{0, 0}, {10, 0}, {5, 5}, {12, 0}}, {5, 1}, 1, 2, 3},
    {"a twin of corner a", {{0, 0}, {10, 0}, {5, 5}, {0, 0}}, {5, 1}, 1, 2, 0},
    {"a point at q", {{0, 0}, {10, 0}, {5, 5}, {5, 1}}, {5, 1}, 1, 2, 0},
    {"q on side ca: (0,0),(5,1),(10,2) collinear", {{0, 0}, {10, 0}, {10, 2}}, {5, 1}, 1, 2, 0},
    // 3 would answer but point 4 lies on its side b-3; 4 answers.
    {"a point on a side of the first candidate", {{0, 0}, {10, 0}, {4, 8}, {7, 4}}, {5, 1}, 1, 2, 4},
    // 3 and 5 share coordinates, so neither answers; 4 does.
    {"twins spoil each other", {{0, 0}, {10, 0}, {5, 3}, {5, 9}, {5, 3}}, {5, 1}, 1, 2, 0},
    {"twins, and another candidate",
     {{0, 0}, {10, 0}, {4, 3}, {7, 2}, {4, 3}}, {5, 1}, 1, 2, 4},
    // With q = (5,4), point 4 lies inside triangle 1,2,3 but could not
    // hold q itself: it spoils 3 without being an answer; 5 answers.
    {"a point inside that is no answer", {{0, 0}, {10, 0}, {5, 20}, {8, 5}, {2, 12}}, {5, 4}, 1, 2, 5},
    {"points right of ab do not matter",
     {{0, 0}, {10, 0}, {5, 5}, {5, -1}, {1, -100}}, {5, 1}, 1, 2, 3},
    {"a equals b", {{0, 0}, {10, 0}, {5, 5}}, {5, 1}, 1, 1, 0},
    {"corners at the range's extremes",
     {{-tri::kMaxCoord, -tri::kMaxCoord}, {tri::kMaxCoord, -tri::kMaxCoord},
      {tri::kMaxCoord, tri::kMaxCoord}, {-tri::kMaxCoord, tri::kMaxCoord}},
     {tri::kMaxCoord - 1, -tri::kMaxCoord + 2}, 1, 2, 3},
};

TEST(ReferenceSolver, HandMadeTests) {
  for (const HandCase& c : kHandCases) {
    tri::Test t = MakeTest(c.points, c.q, c.a, c.b);
    EXPECT_EQ(BruteSmallest(t), c.expected) << c.name << " (brute force)";
    EXPECT_EQ(tri::SolveReference(t), c.expected) << c.name;
  }
}

// Thousands of tiny tests on a 5 x 5 lattice: collinear triples, twins and
// points on sides on every turn, with and without any answer.
TEST(ReferenceSolver, AgreesWithBruteForceOnTinyLattices) {
  uint64_t s = 12345;
  auto next = [&](int mod) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(mod));
  };
  int with_answer = 0, without = 0;
  for (int round = 0; round < 100000; round++) {
    int n = 3 + next(10);
    std::vector<Pt> pts;
    for (int i = 0; i < n; i++) pts.push_back(Pt{next(5), next(5)});
    int a = 1 + next(n), b = 1 + next(n);
    tri::Test t = MakeTest(pts, Pt{next(5), next(5)}, a, b);
    int expected = BruteSmallest(t);
    (expected == 0 ? without : with_answer)++;
    ASSERT_EQ(tri::SolveReference(t), expected) << "round " << round << "\n"
                                                << tri::FormatTest(t);
  }
  // Both outcomes must have been exercised for the comparison to mean much.
  EXPECT_GT(with_answer, 1000);
  EXPECT_GT(without, 1000);
}

// ---- the generator ----------------------------------------------------------

void ExpectWellFormed(const tri::Test& t, int n, const std::string& what) {
  ASSERT_EQ(t.n(), n) << what;
  EXPECT_GE(t.a, 1) << what;
  EXPECT_LE(t.a, n) << what;
  EXPECT_GE(t.b, 1) << what;
  EXPECT_LE(t.b, n) << what;
  EXPECT_NE(t.a, t.b) << what;
  auto in_range = [](const Pt& p) {
    return p.x >= -tri::kMaxCoord && p.x <= tri::kMaxCoord && p.y >= -tri::kMaxCoord &&
           p.y <= tri::kMaxCoord;
  };
  EXPECT_TRUE(in_range(t.q)) << what;
  for (int i = 1; i <= n; i++) ASSERT_TRUE(in_range(t.p[i])) << what << " point " << i;
}

TEST(Generator, SmallTestsOfEveryKindHaveAnAnswerTheSolverFinds) {
  for (const std::string& kind : tri::GeneratorKinds()) {
    for (int n : {3, 4, 5, 8, 13, 30, 77, 200}) {
      for (uint64_t seed = 1; seed <= 6; seed++) {
        const std::string what = kind + " n=" + std::to_string(n) + " seed=" +
                                 std::to_string(seed);
        tri::Test t;
        ASSERT_TRUE(tri::Generate(seed, n, kind, t)) << what;
        ExpectWellFormed(t, n, what);
        std::vector<int> answers = tri::AllAnswersBrute(t);
        ASSERT_FALSE(answers.empty()) << what;
        EXPECT_EQ(tri::SolveReference(t), answers.front()) << what;
      }
    }
  }
}

TEST(Generator, LargestTestsOfEveryKindHaveAnAnswer) {
  for (const std::string& kind : tri::GeneratorKinds()) {
    tri::Test t;
    ASSERT_TRUE(tri::Generate(7, tri::kMaxPoints, kind, t)) << kind;
    ExpectWellFormed(t, tri::kMaxPoints, kind);
    int c = tri::SolveReference(t);
    ASSERT_NE(c, 0) << kind;
    EXPECT_TRUE(tri::IsAnswer(t, c)) << kind;
  }
}

TEST(Generator, ClockwiseKindGivesCornersClockwiseAroundQ) {
  for (uint64_t seed = 1; seed <= 20; seed++) {
    tri::Test t;
    ASSERT_TRUE(tri::Generate(seed, 50, "clockwise", t));
    EXPECT_LT(tri::Orient(t.p[t.a], t.p[t.b], t.q), 0) << "seed " << seed;
  }
}

// The hard cases are there: some tests hold collinear triples, points on a
// line of a side, and repeated coordinates.
TEST(Generator, HardKindsHoldTheirTraps) {
  auto has_twins = [](const tri::Test& t) {
    std::vector<std::pair<int64_t, int64_t>> v;
    for (int i = 1; i <= t.n(); i++) v.emplace_back(t.p[i].x, t.p[i].y);
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
  };
  // Points other than a and b on the line ab.
  auto on_line_ab = [](const tri::Test& t) {
    int count = 0;
    for (int i = 1; i <= t.n(); i++)
      if (i != t.a && i != t.b && tri::Orient(t.p[t.a], t.p[t.b], t.p[i]) == 0) count++;
    return count;
  };
  // Points collinear with a and q.
  auto on_line_aq = [](const tri::Test& t) {
    int count = 0;
    for (int i = 1; i <= t.n(); i++)
      if (i != t.a && tri::Orient(t.p[t.a], t.q, t.p[i]) == 0) count++;
    return count;
  };
  tri::Test t;
  ASSERT_TRUE(tri::Generate(3, 2000, "duplicates", t));
  EXPECT_TRUE(has_twins(t));
  ASSERT_TRUE(tri::Generate(3, 2000, "sides", t));
  EXPECT_GT(on_line_ab(t), 0);
  ASSERT_TRUE(tri::Generate(3, 2000, "collinear", t));
  EXPECT_GT(on_line_aq(t) + on_line_ab(t), 0);
  ASSERT_TRUE(tri::Generate(3, 2000, "grid", t));
  EXPECT_GT(on_line_ab(t), 0);
}

TEST(Generator, SameSeedSameTestOtherSeedOtherTest) {
  tri::Test t1, t2, t3;
  ASSERT_TRUE(tri::Generate(42, 1000, "sides", t1));
  ASSERT_TRUE(tri::Generate(42, 1000, "sides", t2));
  ASSERT_TRUE(tri::Generate(43, 1000, "sides", t3));
  EXPECT_EQ(tri::FormatTest(t1), tri::FormatTest(t2));
  EXPECT_NE(tri::FormatTest(t1), tri::FormatTest(t3));
}

TEST(Generator, RefusesUnknownKindAndSizesOutOfRange) {
  tri::Test t;
  EXPECT_FALSE(tri::Generate(1, 10, "spiral", t));
  EXPECT_FALSE(tri::Generate(1, 2, "random", t));
  EXPECT_FALSE(tri::Generate(1, tri::kMaxPoints + 1, "random", t));
}

// ---- text forms and the command-line tools ---------------------------------

TEST(TextForm, TestRoundTripsWithCrLf) {
  tri::Test t = MakeTest({{0, 0}, {10, 0}, {-5, 1518500249}}, {5, 1}, 1, 3);
  const std::string text = tri::FormatTest(t);
  EXPECT_EQ(text, "3 5 1 1 3\r\n0 0\r\n10 0\r\n-5 1518500249\r\n");
  tri::Test back;
  ASSERT_TRUE(tri::ParseTest(text, back));
  EXPECT_EQ(tri::FormatTest(back), text);
  EXPECT_FALSE(tri::ParseTest("3 5 1 1 3\r\n0 0\r\n10 x\r\n", back));
  EXPECT_FALSE(tri::ParseTest("0 5 1 1 3\r\n", back));
  EXPECT_FALSE(tri::ParseTest("3 5 1 1 3\r\n0 0\r\n", back));
}

class CommandLineTools : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  std::string dir_;
};

TEST_F(CommandLineTools, GeneratorAndSolverWriteTheTestAndItsSmallestAnswer) {
  ChildResult gen = RunProgram({GEN_TRIANGLE_PATH, "9", "300", "grid", "t.be1"}, dir_);
  ASSERT_TRUE(gen.exited);
  ASSERT_EQ(gen.status, 0);
  tri::Test t;
  ASSERT_TRUE(tri::Generate(9, 300, "grid", t));
  EXPECT_EQ(ReadFile(dir_ + "/t.be1"), tri::FormatTest(t));

  ChildResult solve = RunProgram({SOLVE_TRIANGLE_PATH, "t.be1", "t.ki1"}, dir_);
  ASSERT_TRUE(solve.exited);
  ASSERT_EQ(solve.status, 0);
  EXPECT_EQ(ReadFile(dir_ + "/t.ki1"), tri::FormatAnswer(BruteSmallest(t)));
}

TEST_F(CommandLineTools, SolverRefusesATestWithoutAnswer) {
  WriteFile(dir_ + "/none.be1", "3 5 0 1 2\r\n0 0\r\n10 0\r\n5 5\r\n");
  ChildResult solve = RunProgram({SOLVE_TRIANGLE_PATH, "none.be1", "none.ki1"}, dir_);
  ASSERT_TRUE(solve.exited);
  EXPECT_EQ(solve.status, 1);
  EXPECT_FALSE(FileExists(dir_ + "/none.ki1"));
}

TEST_F(CommandLineTools, GeneratorRefusesBadArguments) {
  for (std::vector<std::string> args : {std::vector<std::string>{"1", "2", "random"},
                                        std::vector<std::string>{"1", "10", "spiral"},
                                        std::vector<std::string>{"-1", "10", "random"},
                                        std::vector<std::string>{"1", "100001", "random"}}) {
    args.insert(args.begin(), GEN_TRIANGLE_PATH);
    ChildResult gen = RunProgram(args, dir_);
    ASSERT_TRUE(gen.exited);
    EXPECT_EQ(gen.status, 2) << args[1] << " " << args[2] << " " << args[3];
    EXPECT_EQ(gen.output, "");
  }
}

// ---- the example contest ---------------------------------------------------

struct PlannedTest {
  uint64_t seed;
  int n;
  std::string kind;
};

std::vector<PlannedTest> ReadPlan() {
  std::vector<PlannedTest> plan;
  std::string text = ReadFile(std::string(EXAMPLE_CONTEST_DIR) + "/plan.txt");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    char kind[32] = {0};
    unsigned long long seed = 0;
    int n = 0;
    if (sscanf(line.c_str(), "%llu %d %31s", &seed, &n, kind) == 3) {
      plan.push_back(PlannedTest{seed, n, kind});
    } else {
      ADD_FAILURE() << "plan line: " << line;
    }
  }
  return plan;
}

TEST(ExampleContest, CatalogueNamesTheThreeTasksWithOneTestPerPlanLine) {
  // The triangle's entry first, then the hull's (two scored items) and the
  // point in polygon's, each of 20 tests, as make_contest.sh writes them.
  const std::string row = "5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5\r\n";
  EXPECT_EQ(ReadFile(std::string(EXAMPLE_CONTEST_DIR) + "/verseny.dat"),
            "3\r\nHAROM\r\n1.0\r\n20\r\n1\r\n" + row + "BUROK\r\n1.0\r\n20\r\n2\r\n" + row + row +
                "SOKSZOG\r\n1.0\r\n20\r\n1\r\n" + row);
  std::vector<PlannedTest> plan = ReadPlan();
  ASSERT_EQ(plan.size(), 20u);
  EXPECT_EQ(plan.front().n, 3);
  EXPECT_EQ(plan.back().n, tri::kMaxPoints);
}

TEST(ExampleContest, EveryPlannedTestHasTheAnswerItsReferenceOutputGives) {
  for (const PlannedTest& p : ReadPlan()) {
    const std::string what = std::to_string(p.seed) + " " + p.kind;
    tri::Test t;
    ASSERT_TRUE(tri::Generate(p.seed, p.n, p.kind, t)) << what;
    int c = tri::SolveReference(t);
    ASSERT_NE(c, 0) << what;
    EXPECT_TRUE(tri::IsAnswer(t, c)) << what;
  }
}

// The example contest's contestants (contestants.txt, which ./demo.sh lays
// out): each of the four sample kinds hands in a source of every task of
// the catalogue, the sources are there, and the one that does not build is
// refused by the compiler.
TEST(ExampleContest, EveryContestantHandsInASourceOfEveryTask) {
  const std::string dir = EXAMPLE_CONTEST_DIR;
  const std::string root = dir.substr(0, dir.rfind("/examples/"));
  std::istringstream in(ReadFile(dir + "/contestants.txt"));
  std::map<std::string, std::set<std::string>> handedIn;
  std::string broken;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, type, source;
    ASSERT_TRUE(static_cast<bool>(fields >> name >> type >> source)) << line;
    EXPECT_TRUE(FileExists(root + "/" + source)) << line;
    EXPECT_TRUE(FileExists(root + "/tasks/" + type + "/task.conf")) << line;
    handedIn[name].insert(type);
    if (name == "broken" && type == "triangle") broken = root + "/" + source;
  }
  for (const char* name : {"correct", "wrong", "slow", "crash"})
    EXPECT_EQ(handedIn[name], (std::set<std::string>{"triangle", "hull", "polygon"})) << name;
  ASSERT_FALSE(broken.empty());
  ChildResult built = RunProgram({"gcc", "-fsyntax-only", broken}, "/");
  EXPECT_TRUE(built.exited && built.status != 0) << broken;
}

// ---- the runner --------------------------------------------------------------

// Processes and threads a run of a shell script may have.
const char kScriptProcesses[] = "64";

struct TimeRecord {
  int32_t ticks;
  int32_t status;
};

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    judge_ = root_ + "/judge";
    work_ = root_ + "/work";
    mkdir(judge_.c_str(), 0755);
    mkdir(work_.c_str(), 0755);
    // Where the sandbox cannot be made the runner refuses to run at all
    // (its own test says so); the tests here are then skipped.
    Catalogue("1", 1);
    Input('1', "x\r\n");
    Program("cat");
    ProgramRun probe = RunProgramFull({KVRUN_PATH, "--processes", kScriptProcesses, "T", judge_},
                                      work_, "");
    if (probe.status == 1 && probe.errors.find("no sandbox") != std::string::npos)
      GTEST_SKIP() << "the sandbox cannot be made here: " << probe.errors;
    if (probe.status == 1 && probe.errors.find("--processes") != std::string::npos)
      GTEST_SKIP() << "the shell scripts here need processes of their own: " << probe.errors;
    for (const char* name : {"T.ki1", "T.st1", "T.be1", "T.exe"}) {
      unlink((work_ + "/" + name).c_str());
      unlink((judge_ + "/" + name).c_str());
    }
  }
  void TearDown() override { RemoveTree(root_); }

  void Catalogue(const std::string& limit, int tests) {
    std::string points;
    for (int k = 0; k < tests; k++) points += k == 0 ? "5" : " 5";
    WriteFile(judge_ + "/verseny.dat", "1\r\nT\r\n" + limit + "\r\n" + std::to_string(tests) +
                                           "\r\n1\r\n" + points + "\r\n");
  }
  void Program(const std::string& script) {
    const std::string path = work_ + "/T.exe";
    unlink(path.c_str());
    WriteFile(path, "#!/bin/sh\n" + script + "\n");
    chmod(path.c_str(), 0755);
  }
  void Input(char id, const std::string& text) { WriteFile(judge_ + "/T.be" + id, text); }
  // The programs here are shell scripts, which start their commands as
  // processes of their own.
  ProgramRun Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KVRUN_PATH, "--processes", kScriptProcesses};
    bool task = false;
    for (const std::string& a : args) {
      if (!task && a[0] != '-') {
        argv.insert(argv.end(), {"T", judge_});
        task = true;
      }
      argv.push_back(a);
    }
    if (!task) argv.insert(argv.end(), {"T", judge_});
    return RunProgramFull(argv, work_, "");
  }
  TimeRecord Time(char id) {
    std::string bytes = ReadFile(work_ + "/T.st" + id);
    EXPECT_EQ(bytes.size(), 8u) << "time file " << id;
    TimeRecord r{0, 0};
    if (bytes.size() != 8) return r;
    uint32_t v[2] = {0, 0};
    for (int i = 0; i < 8; i++)
      v[i / 4] |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    r.ticks = static_cast<int32_t>(v[0]);
    r.status = static_cast<int32_t>(v[1]);
    return r;
  }

  std::string root_, judge_, work_;
};

struct RunCase {
  const char* script;
  const char* limit;  // the catalogue's
  bool wall;          // --wall
  int status;
  const char* words;  // in the runner's line for the test
};

const RunCase kRunCases[] = {
    {"cat", "2", false, 0, "finished"},
    {"cat; exit 3", "2", false, -1, "failed (exit status 3)"},
    {"kill -SEGV $$", "2", false, -2, "crashed"},
    {"while :; do :; done", "0.3", false, -3, "stopped at the time limit of 0.3 s"},
    // The CPU time is the whole tree's: a child spinning in the background
    // while its parent waits, using none itself.
    {"sh -c 'while :; do :; done' & wait", "0.3", false, -3, "stopped at the time limit"},
    // Sleeping uses no CPU time: it is stopped at the wall-clock bound, the
    // program's own children with it.
    {"exec sleep 30", "0.3", false, -4, "stopped at the wall-clock bound of 2.6 s"},
    {"sleep 30; echo late", "0.3", false, -4, "stopped at the wall-clock bound"},
    {"exec sleep 30", "0.3", true, -3, "stopped at the time limit of 0.3 s"},
};

TEST_F(Runner, StatusesAndTimeFiles) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.script);
    Program(c.script);
    Catalogue(c.limit, 1);
    Input('1', "3 5 1 1 2\r\n0 0\r\n10 0\r\n5 5\r\n");
    ProgramRun r = Run(c.wall ? std::vector<std::string>{"--wall"} : std::vector<std::string>{});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find(c.words), std::string::npos) << Escape(r.output);
    TimeRecord t = Time('1');
    EXPECT_EQ(t.status, c.status);
    // The ticks lead the checker (ticks x 5 / 91 <= limit) to the same
    // decision as the runner: only a run stopped at the limit or the
    // wall-clock bound is over it.
    long double seconds = static_cast<long double>(t.ticks) * 5.0L / 91.0L;
    long double limit = std::stold(c.limit);
    EXPECT_EQ(seconds > limit, c.status == -3 || c.status == -4) << t.ticks << " ticks";
    EXPECT_GE(t.ticks, 0);
  }
}

TEST_F(Runner, StandardInputIsTheTestAndStandardOutputTheAnswerFile) {
  Program("tr -d '\\r' | { read n qx qy a b; printf '%s\\r\\n' \"$b\"; cat >/dev/null; }");
  Catalogue("2", 2);
  Input('1', "3 5 1 1 2\r\n0 0\r\n10 0\r\n5 5\r\n");
  Input('2', "3 5 1 2 3\r\n0 0\r\n10 0\r\n5 5\r\n");
  Input('3', "not a test of the catalogue\r\n");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(ReadFile(work_ + "/T.ki1"), "2\r\n");
  EXPECT_EQ(ReadFile(work_ + "/T.ki2"), "3\r\n");
  EXPECT_EQ(Time('2').status, 0);
  // The catalogue has two tests.
  EXPECT_FALSE(FileExists(work_ + "/T.st3"));
}

TEST_F(Runner, TestTenIsNamedA) {
  Program("cat");
  Catalogue("2", 10);
  const std::string ids = "123456789a";
  for (char id : ids) Input(id, std::string("input ") + id + "\r\n");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(work_ + "/T.kia"), "input a\r\n");
  EXPECT_EQ(Time('a').status, 0);
}

// A missing input is an error that names it, before anything runs.
TEST_F(Runner, MissingInputRunsNothing) {
  Program("cat");
  Catalogue("2", 3);
  Input('1', "x\r\n");
  Input('3', "x\r\n");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "kvrun: no test input " + judge_ + "/T.be2 (test 2 of 3)\n");
  EXPECT_EQ(r.output, "");
  for (const char* name : {"T.st1", "T.ki1", "T.st2", "T.st3"})
    EXPECT_FALSE(FileExists(work_ + "/" + name)) << name;
}

// An explicit limit or count that differs from the catalogue's is used,
// with a warning; a run stopped at a shorter limit is still recorded over
// the catalogue's, so that the checker's verdict is the time limit.
TEST_F(Runner, AnExplicitLimitThatDiffersWarns) {
  Program("while :; do :; done");
  Catalogue("1.5", 2);
  Input('1', "x\r\n");
  Input('2', "x\r\n");
  ProgramRun r = Run({"0.3", "1"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.errors.find("kvrun: warning: the limit given, 0.3 s, differs from the catalogue's "
                          "1.5 s"),
            std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("kvrun: warning: 1 tests given, the catalogue has 2; running 1"),
            std::string::npos)
      << r.errors;
  TimeRecord t = Time('1');
  EXPECT_EQ(t.status, -3);
  EXPECT_GT(static_cast<long double>(t.ticks) * 5.0L / 91.0L, 1.5L) << t.ticks;
  EXPECT_FALSE(FileExists(work_ + "/T.st2"));
  // The catalogue's own values, given, say nothing.
  Program("cat");
  r = Run({"1.5", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
}

// Each run has a fresh directory of its own, and what a run plants in the
// contestant's directory (links to another test's names, to the judge's
// files) is replaced, never written through.
TEST_F(Runner, RunsCannotReachOtherTestsOrTheJudgesFilesThroughLinks) {
  // Test 1 leaves a note where it runs and plants links into the
  // contestant's directory; test 2 says whether it sees the note.
  Program("if [ -e note ]; then echo seen; else echo fresh; fi; touch note; pwd; "
          "ln -sf " + judge_ + "/T.be2 " + work_ + "/T.ki2; "
          "ln -sf " + judge_ + "/T.be1 " + work_ + "/T.st2; cat >/dev/null");
  Catalogue("2", 2);
  Input('1', "input 1\r\n");
  Input('2', "input 2\r\n");
  // A link planted before the runner starts, to a judge's file.
  ASSERT_EQ(symlink((judge_ + "/T.be1").c_str(), (work_ + "/T.st1").c_str()), 0);
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << Escape(r.output);
  EXPECT_EQ(ReadFile(judge_ + "/T.be1"), "input 1\r\n");
  EXPECT_EQ(ReadFile(judge_ + "/T.be2"), "input 2\r\n");
  for (const char* name : {"T.ki1", "T.st1", "T.ki2", "T.st2"}) {
    struct stat info;
    ASSERT_EQ(lstat((work_ + "/" + name).c_str(), &info), 0) << name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
    EXPECT_EQ(info.st_nlink, 1u) << name;
  }
  std::string first = ReadFile(work_ + "/T.ki1");
  std::string second = ReadFile(work_ + "/T.ki2");
  EXPECT_EQ(first.substr(0, 6), "fresh\n");
  EXPECT_EQ(second.substr(0, 6), "fresh\n");
  // Neither ran in the contestant's directory.
  EXPECT_EQ(first.find(work_ + "\n"), std::string::npos);
  EXPECT_FALSE(FileExists(work_ + "/note"));
  EXPECT_EQ(Time('2').status, 0);
}

// The clean-up of an unsandboxed run removes what the program left, links
// as links: a file outside that a left link points to keeps its mode, a
// directory the program made unsearchable goes too.
TEST_F(Runner, CleanUpNeverFollowsALink) {
  const std::string outside = root_ + "/outside";
  WriteFile(outside, "kept\n");
  chmod(outside.c_str(), 0644);
  Program("ln -s " + outside + " link; mkdir -p d/e; ln -s " + outside +
          " d/e/link; chmod 000 d/e d; echo $PWD");
  Catalogue("2", 1);
  Input('1', "x\r\n");
  ProgramRun r = Run({"--no-sandbox"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.errors;
  struct stat info;
  ASSERT_EQ(stat(outside.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFile(outside), "kept\n");
  std::string runDir = ReadFile(work_ + "/T.ki1");
  ASSERT_FALSE(runDir.empty());
  runDir.pop_back();
  EXPECT_NE(runDir, work_);
  EXPECT_FALSE(FileExists(runDir)) << runDir;
}

// An output is stopped one byte beyond what the checker reads, so that the
// checker judges it too large rather than the runner copying terabytes.
TEST_F(Runner, AnOutputBeyondTheLimitIsStoppedThere) {
  Program("head -c 67109000 /dev/zero; echo done");
  Catalogue("10", 1);
  Input('1', "x\r\n");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("stopped at the output-size bound of 67108865 bytes"), std::string::npos) << Escape(r.output);
  struct stat info;
  ASSERT_EQ(stat((work_ + "/T.ki1").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, (64 << 20) + 1);
  EXPECT_EQ(Time('1').status, -6);
}

// The limits of a run, each as its option sets it and by default, seen
// from inside the run.
struct LimitCase {
  std::vector<std::string> options;
  const char* script;
  const char* output;  // the run's whole output
};

const LimitCase kLimitCases[] = {
    // The stack limit is the memory limit unless --stack says otherwise,
    // whatever the shell that started the runner had.
    {{}, "ulimit -s", "262144\n"},
    {{"--memory=64"}, "ulimit -s", "65536\n"},
    {{"--memory=64", "--stack=16"}, "ulimit -s", "16384\n"},
    {{}, "ulimit -n", "128\n"},
    {{"--open-files=40"}, "ulimit -n", "40\n"},
    // The passwd and group name the run's user alone.
    {{}, "cut -d: -f1 /etc/passwd /etc/group", "contestant\ncontestant\n"},
    // /tmp is the run's own, and bounded.
    {{}, "echo a >/tmp/x && cat /tmp/x && df -k /tmp | tail -1 | tr -s ' ' | cut -d' ' -f2 | "
         "awk '{ print ($1 <= 65536) }'",
     "a\n1\n"},
};

TEST_F(Runner, LimitsAsTheOptionsSetThem) {
  Catalogue("2", 1);
  Input('1', "x\r\n");
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.script);
    Program(c.script);
    ProgramRun r = Run(c.options);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(ReadFile(work_ + "/T.ki1"), c.output);
  }
}

// A smaller output bound stops the run there; the wall-clock bound is the
// limit and the extra time.
TEST_F(Runner, TheOutputBoundAndTheExtraTime) {
  Catalogue("0.3", 1);
  Input('1', "x\r\n");
  Program("head -c 2000000 /dev/zero; echo done");
  ProgramRun r = Run({"--output=1"});
  EXPECT_NE(r.output.find("stopped at the output-size bound of 1048576 bytes"), std::string::npos)
      << Escape(r.output);
  struct stat info;
  ASSERT_EQ(stat((work_ + "/T.ki1").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 1 << 20);
  EXPECT_EQ(Time('1').status, -6);
  Program("exec sleep 30");
  r = Run({"--extra-time=0.4"});
  EXPECT_NE(r.output.find("stopped at the wall-clock bound of 0.7 s"), std::string::npos)
      << Escape(r.output);
  EXPECT_EQ(Time('1').status, -4);
}

// Beside each time file the record of the run: its times, peak memory,
// status and exit, and the protection the first line names.
TEST_F(Runner, ARecordOfEachRun) {
  Catalogue("2", 2);
  Input('1', "x\r\n");
  Input('2', "x\r\n");
  Program("exit 3");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  std::string first = r.output.substr(0, r.output.find('\n'));
  std::string protection = first.compare(0, 18, "protection: cgroup") == 0 ? "cgroup" : "fallback";
  EXPECT_EQ(first.compare(0, 12 + protection.size(), "protection: " + protection), 0) << first;
  for (char id : {'1', '2'}) {
    std::string record = ReadFile(work_ + "/T.fu" + id);
    SCOPED_TRACE(record);
    long long cpu = -1, wall = -1, peak = -1;
    int status = 0, exitCode = 0, signal = -1;
    char word[16] = "";
    ASSERT_EQ(sscanf(record.c_str(),
                     "cpu_ms=%lld wall_ms=%lld peak_kib=%lld status=%d exit=%d signal=%d "
                     "protection=%15s",
                     &cpu, &wall, &peak, &status, &exitCode, &signal, word),
              7);
    EXPECT_EQ(record.substr(record.size() - 2), "\r\n");
    EXPECT_GE(cpu, 0);
    EXPECT_LT(cpu, 1000);
    EXPECT_GE(wall, cpu / 64);
    EXPECT_GT(peak, 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(signal, 0);
    EXPECT_EQ(word, protection);
  }
}

TEST_F(Runner, MissingProgramBadCatalogueOrBadArgumentsRunNothing) {
  Catalogue("2", 1);
  Input('1', "x\r\n");
  ProgramRun r = Run({});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "kvrun: ./T.exe cannot be read (No such file or directory)\n");
  EXPECT_FALSE(FileExists(work_ + "/T.st1"));

  // A link as the program is refused: it could lead to any file.
  ASSERT_EQ(symlink("/bin/true", (work_ + "/T.exe").c_str()), 0);
  r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "kvrun: ./T.exe is a symbolic link, not the program\n");

  Program("cat");
  WriteFile(judge_ + "/verseny.dat", "1\r\nOTHER\r\n1.0\r\n1\r\n1\r\n5\r\n");
  r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "kvrun: " + judge_ + "/verseny.dat has no entry named T\n");
  Catalogue("2", 1);
  for (const char* limit : {"0", "-1", "abc", "1s"}) {
    ProgramRun bad = Run({limit});
    ASSERT_TRUE(bad.exited);
    EXPECT_EQ(bad.status, 2) << limit;
  }
  EXPECT_EQ(Run({"1", "21"}).status, 2);
  EXPECT_EQ(Run({"--memory", "0"}).status, 2);
  EXPECT_EQ(Run({"--sandbox"}).status, 2);
  EXPECT_FALSE(FileExists(work_ + "/T.st1"));
}

}  // namespace
