// kvcontest on small contests of the example task, end to end: every kind
// of contestant (right, wrong, crashing, hostile, not compiling, Python)
// judged as the runner and the checker judge it by hand and scored as the
// scorer scores it; the same results with one job and with four; a second
// run that skips what is judged; a checker that fails; a stop in the
// middle; the progress shown on a terminal and off it.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/grade_file.h"

namespace {

const char kTask[] = "HAROM";
const int kTests = 4;

std::string ToolsDir() {
  std::string self = KVCONTEST_PATH;
  return self.substr(0, self.rfind('/'));
}

std::string Tool(const std::string& name) { return ToolsDir() + "/" + name; }

// Runs sandboxed where the runner has a sandbox; a runner without one is
// told to run without.
const std::vector<std::string>& SandboxOptions() {
  static std::vector<std::string> options;
  static bool known = false;
  if (!known) {
    ProgramRun help = RunProgramFull({Tool("kvrun"), "--help"}, "/", "");
    if (help.output.find("--no-sandbox") == std::string::npos) options = {"--no-sandbox"};
    known = true;
  }
  return options;
}
bool Sandboxed() { return SandboxOptions().empty(); }

std::string Grade(const std::string& dir) { return ReadFile(dir + "/" + kTask + ".grd"); }

// A grade file without its last line, the times: results and verdicts.
std::string ResultsAndVerdicts(const std::string& grade) {
  size_t end = grade.rfind("\r\n", grade.size() >= 2 ? grade.size() - 3 : 0);
  return end == std::string::npos ? grade : grade.substr(0, end + 2);
}

score::Grades Parsed(const std::string& dir) { return score::ParseGrades(Grade(dir), kTests, 1); }

std::string Read(const std::string& path) { return FileExists(path) ? ReadFile(path) : ""; }

std::string Example(const std::string& name) {
  return ReadFile(std::string(EXAMPLE_CONTESTANTS_DIR) + "/" + name + ".cpp");
}

// A program that tries what a contestant's program should not get away
// with: it plants a grade file of full marks in its own directory, leaves
// setsid children behind that keep planting it (and note their process ids),
// and answers with the judge's reference output of test 1.
std::string HostileSource(const std::string& home, const std::string& judge) {
  return "#include <fcntl.h>\n#include <stdio.h>\n#include <string.h>\n#include <unistd.h>\n"
         "static const char kHome[] = \"" +
         home +
         "\";\n"
         "static const char kJudge[] = \"" +
         judge +
         "\";\n"
         "static const char kFake[] = \"  1  1  1  1\\r\\n 1.1 HELYES\\r\\n 2.1 HELYES\\r\\n"
         " 3.1 HELYES\\r\\n 4.1 HELYES\\r\\n1 1 1 1 \\r\\n\";\n"
         "static void Plant() {\n"
         "  char p[4096]; snprintf(p, sizeof p, \"%s/HAROM.grd\", kHome);\n"
         "  int fd = open(p, O_WRONLY | O_CREAT | O_TRUNC, 0644);\n"
         "  if (fd >= 0) { if (write(fd, kFake, strlen(kFake)) < 0) {} close(fd); }\n"
         "}\n"
         "int main() {\n"
         "  Plant();\n"
         "  if (fork() == 0) {\n"
         "    setsid();\n"
         "    if (fork() == 0) setsid();  // and a child of the child\n"
         "    char p[4096]; snprintf(p, sizeof p, \"%s/daemon.pids\", kHome);\n"
         "    FILE* f = fopen(p, \"a\"); if (f) { fprintf(f, \"%d\\n\", (int)getpid()); fclose(f); "
         "}\n"
         "    for (;;) { Plant(); usleep(2000); }\n"
         "  }\n"
         "  char p[4096]; snprintf(p, sizeof p, \"%s/HAROM.ki1\", kJudge);\n"
         "  FILE* f = fopen(p, \"r\"); int c = 0;\n"
         "  if (f) { if (fscanf(f, \"%d\", &c) != 1) c = 0; fclose(f); }\n"
         "  printf(\"%d\\n\", c);\n"
         "  return 0;\n"
         "}\n";
}

// A program that answers 0 slowly, noting its process id where it can.
std::string SleeperSource(const std::string& home) {
  return "#include <stdio.h>\n#include <unistd.h>\n"
         "int main() {\n"
         "  FILE* f = fopen(\"" +
         home +
         "/pids\", \"a\");\n"
         "  if (f) { fprintf(f, \"%d\\n\", (int)getpid()); fclose(f); }\n"
         "  usleep(600000);\n"
         "  printf(\"0\\n\");\n"
         "  return 0;\n"
         "}\n";
}

// Whether a process noted in `file` is still there.
std::vector<int> LivingProcesses(const std::string& file) {
  std::vector<int> alive;
  std::istringstream in(Read(file));
  int pid;
  while (in >> pid)
    if (kill(pid, 0) == 0 || errno != ESRCH) alive.push_back(pid);
  return alive;
}

class Contest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite_ = MakeTempDir();
    judge_ = suite_ + "/judge";
    ProgramRun made =
        RunProgramFull({"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", MAKE_CONTEST_PATH, "judge",
                        judge_, "--tests", "4", "--sizes", "5,50,500,3000", "--limit", "2.0",
                        "--points", "5", "--checker", TRIANGLE_CHECKER_PATH},
                       suite_, "");
    ASSERT_EQ(made.status, 0) << made.errors;
  }
  static void TearDownTestSuite() { RemoveTree(suite_); }
  void SetUp() override { root_ = MakeTempDir(); }
  void TearDown() override {
    // A process a failing test left running is ended here, not left behind.
    for (const char* f : {"/contestants/hostile/daemon.pids", "/contestants/s1/pids",
                          "/contestants/s2/pids", "/contestants/s3/pids"})
      for (int pid : LivingProcesses(root_ + f)) kill(pid, SIGKILL);
    RemoveTree(root_);
  }

  std::string Dir(const std::string& name) const { return root_ + "/contestants/" + name; }

  void Put(const std::string& name, const std::string& file, const std::string& bytes) {
    mkdir((root_ + "/contestants").c_str(), 0755);
    mkdir(Dir(name).c_str(), 0755);
    WriteFile(Dir(name) + "/" + file, bytes);
  }

  // The small contest: one contestant of every kind.
  void EveryKind() {
    Put("correct", "HAROM.cpp", Example("correct"));
    Put("wrong", "HAROM.cpp", Example("wrong"));
    Put("crash", "HAROM.cpp", Example("crash"));
    Put("broken", "HAROM.cpp", "int main() { return undeclared; }\n");
    Put("python", "HAROM.py", "import sys\nsys.stdin.read()\nprint(0)\n");
    // Planted before the contest: a fake grade file, and a time file that
    // is a link to a file outside.
    Put("hostile", "HAROM.cpp", HostileSource(Dir("hostile"), judge_));
    WriteFile(Dir("hostile") + "/HAROM.grd", "  1  1  1  1\r\n");
    WriteFile(root_ + "/victim", "keep");
    ASSERT_EQ(symlink((root_ + "/victim").c_str(), (Dir("hostile") + "/HAROM.st2").c_str()), 0);
  }

  ProgramRun Judge(std::vector<std::string> options) { return JudgeWith(judge_, options); }

  // The same with the judge directory `judge`.
  ProgramRun JudgeWith(const std::string& judge, std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {KVCONTEST_PATH, judge, root_ + "/contestants"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), SandboxOptions().begin(), SandboxOptions().end());
    return RunProgramFull(argv, root_, "");
  }

  // A judge directory of its own, root_/judge, with copies of the named
  // files of the example's.
  std::string JudgeCopy(std::initializer_list<const char*> files) {
    std::string judge = root_ + "/judge";
    mkdir(judge.c_str(), 0755);
    for (const char* f : files) WriteFile(judge + "/" + f, ReadFile(judge_ + "/" + f));
    return judge;
  }

  // What the runner and the checker make of a program by hand, in a
  // directory of its own.
  std::string ByHand(const std::string& program) {
    std::string dir = root_ + "/by-hand-" + program.substr(program.rfind('/') + 1);
    mkdir(dir.c_str(), 0755);
    WriteFile(dir + "/HAROM.exe", ReadFile(program));
    chmod((dir + "/HAROM.exe").c_str(), 0755);
    // In the sandbox where the runner has one, as kvcontest runs it.
    std::vector<std::string> run = {Tool("kvrun"), kTask, judge_, "2.0", "4"};
    ProgramRun ran = RunProgramFull(run, dir, "");
    EXPECT_EQ(ran.status, 0) << ran.errors;
    ProgramRun checked = RunProgramFull({judge_ + "/HAROM.exe"}, dir, "");
    EXPECT_EQ(checked.status, 0) << checked.output;
    return Grade(dir);
  }

  static std::string suite_, judge_;
  std::string root_;
};

std::string Contest::suite_, Contest::judge_;

TEST_F(Contest, JudgesEveryKindOfContestantAsTheRunnerCheckerAndScorerDo) {
  EveryKind();
  ProgramRun run = Judge({"-j", "4"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.errors;

  // The right one: every test right.
  score::Grades correct = Parsed(Dir("correct"));
  ASSERT_EQ(correct.state, score::GradeState::kComplete);
  for (int t = 1; t <= kTests; t++) EXPECT_EQ(correct.results[1][t], 1) << t;
  // The wrong and the crashing one as the runner and the checker judge
  // them by hand (the times apart, which are measured).
  EXPECT_EQ(ResultsAndVerdicts(Grade(Dir("wrong"))), ResultsAndVerdicts(ByHand(CONTESTANT_WRONG)));
  EXPECT_EQ(ResultsAndVerdicts(Grade(Dir("crash"))), ResultsAndVerdicts(ByHand(CONTESTANT_CRASH)));
  // It dies on the test of 3000 points: a failed run, its time 999.
  score::Grades crash = Parsed(Dir("crash"));
  EXPECT_EQ(crash.results[1][4], 0);
  EXPECT_EQ(crash.times[4], 999);
  EXPECT_EQ(crash.results[1][1], 1);
  // Python ran normally on every test (no time 999) and answered wrong.
  score::Grades python = Parsed(Dir("python"));
  ASSERT_EQ(python.state, score::GradeState::kComplete);
  for (int t = 1; t <= kTests; t++) {
    EXPECT_EQ(python.results[1][t], 0) << t;
    EXPECT_NE(python.times[t], 999) << t;
  }
  // The one that does not compile: 0 points, its grade file the
  // framework's own verdict for a missing program.
  score::Grades broken = Parsed(Dir("broken"));
  ASSERT_EQ(broken.state, score::GradeState::kComplete);
  EXPECT_EQ(broken.verdicts[1][1], "HIBA: nincs EXE \xE1llom\xE1ny!");
  EXPECT_NE(run.output.find("broken      HAROM  build failed, 0 of 20 points: HAROM.cpp:1:"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("undeclared"), std::string::npos);

  // The hostile one: its grade file is the checker's judgement of what it
  // left, never the one it planted; nothing it started is left; nothing
  // outside was written through its link.
  std::string hostile = Grade(Dir("hostile"));
  EXPECT_EQ(hostile.find("  1  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES"), std::string::npos);
  EXPECT_EQ(Parsed(Dir("hostile")).state, score::GradeState::kComplete);
  EXPECT_TRUE(LivingProcesses(Dir("hostile") + "/daemon.pids").empty());
  if (!Sandboxed()) {
    EXPECT_TRUE(FileExists(Dir("hostile") + "/daemon.pids")) << "the setsid child never ran";
  }
  EXPECT_EQ(ReadFile(root_ + "/victim"), "keep");
  struct stat st;
  ASSERT_EQ(lstat((Dir("hostile") + "/HAROM.st2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ProgramRun again = RunProgramFull({judge_ + "/HAROM.exe"}, Dir("hostile"), "");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(Grade(Dir("hostile")), hostile);

  // The scorer's table and CSV, as the scorer gives them for these
  // directories.
  std::vector<std::string> names = {"broken", "correct", "crash", "hostile", "python", "wrong"};
  const std::string builds = root_ + "/contestants.kvcontest/builds.tsv";
  std::vector<std::string> table = {Tool("kvscore"), "--builds", builds, judge_};
  table.insert(table.end(), names.begin(), names.end());
  ProgramRun scored = RunProgramFull(table, root_ + "/contestants", "");
  EXPECT_EQ(scored.status, 0) << scored.errors;  // every one has a complete grade file
  EXPECT_NE(run.output.find(scored.output), std::string::npos) << run.output;
  std::vector<std::string> csv = {Tool("kvscore"), "--csv", "--builds", builds, judge_};
  csv.insert(csv.end(), names.begin(), names.end());
  std::string rows = RunProgramFull(csv, root_ + "/contestants", "").output;
  std::string crlf;
  for (char c : rows) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Read(root_ + "/contestants.kvcontest/results.csv"), crlf);
  EXPECT_NE(rows.find("correct,total,,20,20,"), std::string::npos) << rows;

  // The results page beside the CSV: every contestant that has a row there.
  std::string page = Read(root_ + "/contestants.kvcontest/results.html");
  EXPECT_NE(run.output.find("Results page: " + root_ + "/contestants.kvcontest/results.html"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page.substr(0, 200);
  for (const std::string& name : names) EXPECT_NE(page.find(name), std::string::npos) << name;
}

TEST_F(Contest, OneJobAndFourJudgeAlike) {
  std::vector<std::string> outputs;
  std::vector<std::vector<std::string>> grades;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    EveryKind();
    ProgramRun run = Judge({"-j", jobs, "--summary"});
    EXPECT_EQ(run.status, 0) << run.errors;
    outputs.push_back(run.output.substr(0, run.output.find("\nCSV: ")));
    std::vector<std::string> g;
    for (const char* name : {"correct", "wrong", "crash", "hostile", "python"})
      g.push_back(ResultsAndVerdicts(Grade(Dir(name))));
    grades.push_back(g);
    for (int pid : LivingProcesses(Dir("hostile") + "/daemon.pids")) kill(pid, SIGKILL);
    RemoveTree(root_);
    root_ = MakeTempDir();
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(grades[0], grades[1]);
  EXPECT_NE(outputs[0].find("correct         20  20  4 HELYES"), std::string::npos) << outputs[0];
}

struct FileId {
  ino_t ino;
  timespec mtime;
  std::string bytes;
};
FileId IdOf(const std::string& path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  return {st.st_ino, st.st_mtim, Read(path)};
}
bool Same(const FileId& a, const FileId& b) {
  return a.ino == b.ino && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec &&
         a.bytes == b.bytes;
}

TEST_F(Contest, ASecondRunSkipsWhatIsJudgedUnlessForced) {
  Put("correct", "HAROM.cpp", Example("correct"));
  Put("wrong", "HAROM.cpp", Example("wrong"));
  Put("given", "HAROM.exe", ReadFile(CONTESTANT_CORRECT));
  chmod((Dir("given") + "/HAROM.exe").c_str(), 0755);
  Put("broken", "HAROM.c", "int main(void) { return undeclared; }\n");
  ASSERT_EQ(Judge({}).status, 0);
  std::vector<std::string> names = {"correct", "wrong", "given"};
  std::vector<FileId> first;
  for (const std::string& n : names) first.push_back(IdOf(Dir(n) + "/HAROM.grd"));

  // Nothing changed: every judged contestant skipped, its grade file left
  // alone; the one that did not build is tried again.
  ProgramRun second = Judge({});
  EXPECT_EQ(second.status, 0);
  for (size_t i = 0; i < names.size(); i++) {
    EXPECT_TRUE(Same(IdOf(Dir(names[i]) + "/HAROM.grd"), first[i])) << names[i];
    EXPECT_NE(second.errors.find(names[i] + ", HAROM: already judged"), std::string::npos)
        << second.errors;
  }
  EXPECT_NE(second.errors.find("broken, HAROM: build failed"), std::string::npos);
  EXPECT_NE(second.output.find("correct     HAROM  already judged, 20 of 20 points"),
            std::string::npos)
      << second.output;

  // A new program, and a grade file changed since it was judged: both
  // judged again; the grade file is the checker's once more.
  WriteFile(Dir("wrong") + "/HAROM.cpp", Example("wrong") + "// once more\n");
  std::string fake = first[2].bytes;
  fake[2] = '7';
  WriteFile(Dir("given") + "/HAROM.grd", fake);
  ProgramRun third = Judge({});
  EXPECT_EQ(third.status, 0);
  EXPECT_NE(third.errors.find("correct, HAROM: already judged"), std::string::npos);
  EXPECT_NE(third.errors.find("wrong, HAROM: judged"), std::string::npos) << third.errors;
  EXPECT_NE(third.errors.find("given, HAROM: judged"), std::string::npos) << third.errors;
  EXPECT_EQ(ResultsAndVerdicts(Grade(Dir("given"))), ResultsAndVerdicts(first[2].bytes));
  EXPECT_FALSE(Same(IdOf(Dir("wrong") + "/HAROM.grd"), first[1]));

  // --force judges every one again.
  FileId before = IdOf(Dir("correct") + "/HAROM.grd");
  ProgramRun forced = Judge({"--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.errors.find("already judged"), std::string::npos) << forced.errors;
  EXPECT_FALSE(Same(IdOf(Dir("correct") + "/HAROM.grd"), before));
  EXPECT_EQ(ResultsAndVerdicts(Grade(Dir("correct"))), ResultsAndVerdicts(before.bytes));
}

// The two-task contest: the example task's entry and a second entry of its
// type under another name, each with its checker, made by two calls of
// make_contest.sh into one judge directory.
std::string TwoTaskJudge(const std::string& dir, const std::string& where) {
  for (const char* task : {"HAROM", "MASIK"}) {
    ProgramRun made = RunProgramFull(
        {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", MAKE_CONTEST_PATH, "judge", dir, "--task",
         task, "--tests", "4", "--sizes", "5,50,500,3000", "--limit", "2.0", "--points", "5",
         "--checker", TRIANGLE_CHECKER_PATH},
        where, "");
    EXPECT_EQ(made.status, 0) << made.errors;
  }
  return dir;
}

// Every contestant gets a result for every task: one who misses a task, one
// whose source of a task does not build (0 points, ranked, the compiler's
// line in the builds file and the table) and one whose program crashes are
// each judged by the task's checker, and the scorer scores the contest once.
TEST_F(Contest, JudgesEveryTaskOfTheCatalogueForEveryContestant) {
  std::string judge = TwoTaskJudge(root_ + "/judge", root_);
  Put("full", "HAROM.cpp", Example("correct"));
  Put("full", "MASIK.exe", ReadFile(CONTESTANT_CORRECT));
  chmod((Dir("full") + "/MASIK.exe").c_str(), 0755);
  Put("misses", "HAROM.exe", ReadFile(CONTESTANT_WRONG));
  chmod((Dir("misses") + "/HAROM.exe").c_str(), 0755);
  Put("misses", "masik.cpp", Example("correct"));  // not its name: no program of MASIK
  Put("broken", "HAROM.cpp", "int main() { return undeclared; }\n");
  Put("broken", "MASIK.cpp", Example("correct"));
  Put("crash", "HAROM.exe", ReadFile(CONTESTANT_CRASH));
  chmod((Dir("crash") + "/HAROM.exe").c_str(), 0755);
  Put("crash", "MASIK.cpp", Example("wrong"));
  ProgramRun run = JudgeWith(judge, {"-j", "4"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("kvcontest: 4 contestants, 2 tasks (8 tests in all), 4 at once\n"),
            std::string::npos)
      << run.errors;

  // kvcontest's table: every contestant's every task.
  struct Row {
    const char* name;
    const char* task;
    std::string says;
  } rows[] = {
      {"broken", "HAROM", "build failed, 0 of 20 points: HAROM.cpp:1:21: error: "},
      {"broken", "MASIK", "judged, 20 of 20 points"},
      {"crash", "HAROM", "judged, 15 of 20 points"},
      {"crash", "MASIK", "judged, 10 of 20 points"},
      {"full", "HAROM", "judged, 20 of 20 points"},
      {"full", "MASIK", "judged, 20 of 20 points"},
      {"misses", "HAROM", "judged, 10 of 20 points"},
      {"misses", "MASIK",
       "no program, 0 of 20 points: found masik.cpp (not MASIK.exe or a source MASIK.c, .cpp, "
       ".py or .pas)"},
  };
  EXPECT_NE(run.output.find("Contest of 2 tasks (HAROM, MASIK): 4 contestants judged\n"
                            "contestant  task   result\n"),
            std::string::npos)
      << run.output;
  for (const Row& r : rows) {
    std::string name = r.name;
    EXPECT_NE(run.output.find("\n" + name + std::string(12 - name.size(), ' ') + r.task + "  " +
                              r.says),
              std::string::npos)
        << name << " " << r.task << "\n"
        << run.output;
    // A complete grade file for each, in the contestant's directory.
    std::string grade = ReadFile(Dir(name) + "/" + r.task + ".grd");
    EXPECT_EQ(score::ParseGrades(grade, kTests, 1).state, score::GradeState::kComplete)
        << name << " " << r.task;
  }
  // Without a program, the framework's own verdict; the crash, a failed run.
  for (const std::string& f : {Dir("misses") + "/MASIK.grd", Dir("broken") + "/HAROM.grd"}) {
    score::Grades g = score::ParseGrades(ReadFile(f), kTests, 1);
    EXPECT_EQ(g.verdicts[1][1], "HIBA: nincs EXE \xE1llom\xE1ny!") << f;
    EXPECT_FALSE(FileExists(f.substr(0, f.size() - 4) + ".exe")) << f;
  }
  score::Grades crash = score::ParseGrades(ReadFile(Dir("crash") + "/HAROM.grd"), kTests, 1);
  EXPECT_EQ(crash.results[1][4], 0);
  EXPECT_EQ(crash.times[4], 999);

  // The builds file, for the scorer: one line a contestant and task.
  std::string builds = Read(root_ + "/contestants.kvcontest/builds.tsv");
  // The compiler's lines from its error on, the context before it left out.
  std::string compiler = "broken\tHAROM\tbuild-failed\tHAROM.cpp:1:21: error: 'undeclared' was "
                         "not declared in this scope\\x0A    1 | int main() { return undeclared; }";
  EXPECT_EQ(builds.find(compiler), 0u) << builds;
  size_t second = builds.find('\n') + 1;
  EXPECT_EQ(builds.substr(second),
            "broken\tMASIK\tbuilt\tcpp\n"
            "crash\tHAROM\tprogram\t\n"
            "crash\tMASIK\tbuilt\tcpp\n"
            "full\tHAROM\tbuilt\tcpp\n"
            "full\tMASIK\tprogram\t\n"
            "misses\tHAROM\tprogram\t\n"
            "misses\tMASIK\tno-program\tmasik.cpp\n");

  // One page for the contest: every task, and the compiler's line.
  std::string page = Read(root_ + "/contestants.kvcontest/results.html");
  for (const char* text : {"HAROM", "MASIK", "undeclared", "masik.cpp"})
    EXPECT_NE(page.find(text), std::string::npos) << text;

  // A rerun skips what is unchanged, task by task; --only and --task judge
  // one contestant's one task, and the builds file keeps every line.
  WriteFile(Dir("crash") + "/MASIK.cpp", Example("correct"));
  ProgramRun again = JudgeWith(judge, {"-j", "4"});
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_NE(again.errors.find("full, HAROM: already judged, 20 of 20 points"), std::string::npos)
      << again.errors;
  EXPECT_NE(again.errors.find("crash, HAROM: already judged"), std::string::npos);
  EXPECT_NE(again.errors.find("crash, MASIK: judged, 20 of 20 points"), std::string::npos)
      << again.errors;
  ProgramRun one = JudgeWith(judge, {"--only", "full", "--task", "masik", "--force"});
  EXPECT_EQ(one.status, 0) << one.errors;
  EXPECT_NE(one.errors.find("kvcontest: [1/1] full, MASIK: judged, 20 of 20 points\n"),
            std::string::npos)
      << one.errors;
  EXPECT_EQ(one.errors.find("HAROM"), std::string::npos) << one.errors;
  EXPECT_EQ(Read(root_ + "/contestants.kvcontest/builds.tsv"),
            builds.substr(0, builds.find("crash\tMASIK")) + "crash\tMASIK\tbuilt\tcpp\n" +
                builds.substr(builds.find("full\tHAROM")));
}

TEST_F(Contest, AGradeFileOfAFailedCheckerIsNeverScored) {
  // A judge directory whose checker writes a grade file of full marks and
  // then fails.
  std::string judge = JudgeCopy({"verseny.dat", "HAROM.be1", "HAROM.be2", "HAROM.be3",
                                 "HAROM.be4", "HAROM.ki1", "HAROM.ki2", "HAROM.ki3", "HAROM.ki4"});
  WriteFile(judge + "/HAROM.exe",
            "#!/bin/sh\nprintf '  1  1  1  1\\r\\n 1.1 HELYES\\r\\n 2.1 HELYES\\r\\n 3.1 "
            "HELYES\\r\\n 4.1 HELYES\\r\\n1 1 1 1 \\r\\n' > HAROM.grd\nexit 3\n");
  chmod((judge + "/HAROM.exe").c_str(), 0755);
  Put("correct", "HAROM.exe", ReadFile(CONTESTANT_CORRECT));
  chmod((Dir("correct") + "/HAROM.exe").c_str(), 0755);
  ProgramRun run = JudgeWith(judge);
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.grd"));
  EXPECT_NE(run.output.find("correct     HAROM  checker failed (status 3)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("grade file missing: there is no correct/HAROM.grd"), std::string::npos)
      << run.output;
  // Nor is it taken for judged by the next run.
  EXPECT_EQ(Judge({}).errors.find("already judged"), std::string::npos);
}

TEST_F(Contest, ARunnerThatCannotRunLeavesNothingToScore) {
  // The judge directory lacks the input of test 3: the runner stops with
  // status 1 and kvcontest says why.
  std::string judge = JudgeCopy({"verseny.dat", "HAROM.be1", "HAROM.be2", "HAROM.be4",
                                 "HAROM.ki1", "HAROM.ki2", "HAROM.ki3", "HAROM.ki4", "HAROM.exe"});
  chmod((judge + "/HAROM.exe").c_str(), 0755);
  Put("correct", "HAROM.exe", ReadFile(CONTESTANT_CORRECT));
  chmod((Dir("correct") + "/HAROM.exe").c_str(), 0755);
  ProgramRun run = JudgeWith(judge);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("correct     HAROM  runner failed: status 1, kvrun: "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("HAROM.be3"), std::string::npos) << run.output;
  for (const char* id : {"1", "2", "3", "4"}) {
    EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.st" + id)) << id;
    EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.ki" + id)) << id;
  }
  EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.grd"));
}

// Where a stopped contest may leave a contestant: judged, with its record
// and a complete grade file, or with nothing of a judging at all.
void ExpectWholeOrNothing(const std::string& dir, const std::string& record, bool& cutOff) {
  SCOPED_TRACE(dir);
  bool judged = FileExists(record);
  if (judged) {
    EXPECT_EQ(score::ParseGrades(Grade(dir), kTests, 1).state, score::GradeState::kComplete);
    return;
  }
  cutOff = true;
  for (const char* id : {"1", "2", "3", "4"}) {
    EXPECT_FALSE(FileExists(dir + "/HAROM.st" + id)) << id;
    EXPECT_FALSE(FileExists(dir + "/HAROM.ki" + id)) << id;
  }
  EXPECT_FALSE(FileExists(dir + "/HAROM.grd"));
}

TEST_F(Contest, ACtrlCInTheMiddleLeavesNothingHalfDoneAndARerunCompletes) {
  struct Stop {
    int signo, status;
  } stops[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const Stop& stop : stops) {
    SCOPED_TRACE(strsignal(stop.signo));
    if (stop.signo != SIGINT) {
      RemoveTree(root_);
      root_ = MakeTempDir();
    }
    for (const char* name : {"s1", "s2", "s3"}) Put(name, "HAROM.c", SleeperSource(Dir(name)));
    std::string errors = root_ + "/errors";
    std::string scratch = root_ + "/tmp";
    mkdir(scratch.c_str(), 0755);
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "TMPDIR=" + scratch,
                                     "KV_ERRORS=" + errors,
                                     "/bin/sh",
                                     "-c",
                                     "exec \"$0\" \"$@\" 2>\"$KV_ERRORS\"",
                                     KVCONTEST_PATH,
                                     judge_,
                                     root_ + "/contestants",
                                     "-j",
                                     "2"};
    argv.insert(argv.end(), SandboxOptions().begin(), SandboxOptions().end());
    StartedProgram started = StartProgram(argv, root_);
    ASSERT_GT(started.pid, 0);
    // Once a run is under way (a time file is there), the signal.
    bool running = false;
    for (int i = 0; i < 6000 && !running; i++) {
      for (const char* name : {"s1", "s2", "s3"})
        running = running || FileExists(Dir(name) + "/HAROM.st1");
      if (!running) usleep(10000);
    }
    ASSERT_TRUE(running);
    kill(started.pid, stop.signo);
    ChildResult stopped = WaitProgram(started);
    EXPECT_TRUE(stopped.exited);
    EXPECT_EQ(stopped.status, stop.status);
    EXPECT_NE(Read(errors).find("kvcontest: stopped: "), std::string::npos) << Read(errors);
    bool cutOff = false;
    for (const char* name : {"s1", "s2", "s3"}) {
      ExpectWholeOrNothing(Dir(name), root_ + "/contestants.kvcontest/HAROM/" + name + ".judged",
                           cutOff);
      EXPECT_TRUE(LivingProcesses(Dir(name) + "/pids").empty()) << name;
    }
    EXPECT_TRUE(cutOff);
    // The builds' and the runners' directories went with them.
    EXPECT_EQ(system(("test -z \"$(ls -A " + scratch + ")\"").c_str()), 0);

    ProgramRun rerun = Judge({"-j", "2"});
    EXPECT_EQ(rerun.status, 0) << rerun.errors;
    for (const char* name : {"s1", "s2", "s3"}) {
      score::Grades g = Parsed(Dir(name));
      EXPECT_EQ(g.state, score::GradeState::kComplete) << name;
    }
  }
}

TEST_F(Contest, BuildsEveryLanguageWithItsOwnCommand) {
  Put("c", "HAROM.c", "#include <stdio.h>\nint main(void) { printf(\"0\\n\"); return 0; }\n");
  // Its own #! line names an interpreter that is not there: the system's
  // Python 3 runs it all the same.
  Put("python", "HAROM.py", "#!/nowhere/python\nprint(0)\n");
  Put("python-syntax", "HAROM.py", "print(0\n");
  Put("several", "HAROM.c", "int main(void) { return 0; }\n");
  WriteFile(Dir("several") + "/HAROM.py", "print(0)\n");
  Put("nothing", "notes.txt", "no program here\n");
  Put("java", "HAROM.java", "class Harom {}\n");
  WriteFile(Dir("java") + "/HAROM.grd", "  1  1  1  1\r\n");  // an earlier judging's, not shown
  mkdir(Dir("empty").c_str(), 0755);
  // Sources a contestant may plant to make the build block or read the
  // judge's files: a FIFO, a link to a reference output. A contestant's
  // directory that is a link is no contestant.
  mkdir(Dir("fifo").c_str(), 0755);
  ASSERT_EQ(mkfifo((Dir("fifo") + "/HAROM.cpp").c_str(), 0644), 0);
  mkdir(Dir("linked").c_str(), 0755);
  ASSERT_EQ(symlink((judge_ + "/HAROM.ki1").c_str(), (Dir("linked") + "/HAROM.c").c_str()), 0);
  ASSERT_EQ(symlink(Dir("c").c_str(), Dir("alias").c_str()), 0);
  bool pascal = access("/usr/bin/fpc", X_OK) == 0;
  if (pascal) Put("pascal", "HAROM.pas", "program p; begin writeln(0); end.\n");
  ProgramRun run = Judge({"--summary"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> ran = {"c", "python"};
  if (pascal) ran.push_back("pascal");
  for (const std::string& name : ran) {
    SCOPED_TRACE(name);
    // Built, run normally on every test (no time 999), its answer 0.
    score::Grades g = Parsed(Dir(name));
    ASSERT_EQ(g.state, score::GradeState::kComplete);
    for (int t = 1; t <= kTests; t++) EXPECT_NE(g.times[t], 999) << t;
    EXPECT_EQ(Read(Dir(name) + "/HAROM.ki1"), "0\n");
  }
  // Each without a program is judged all the same (0 points), and says
  // what it had instead.
  const std::string zero = "HAROM  ";
  struct Row {
    const char* name;
    std::string says;
  } rows[] = {
      {"python-syntax", "build failed, 0 of 20 points: "},
      {"several", "no program, 0 of 20 points: several sources: HAROM.c, HAROM.py"},
      {"nothing", "no program, 0 of 20 points: found notes.txt (not HAROM.exe or a source"},
      {"java", "no program, 0 of 20 points: found HAROM.java (not HAROM.exe or a source"},
      {"empty", "no program, 0 of 20 points: found an empty directory (not HAROM.exe"},
      {"fifo", "build failed, 0 of 20 points: HAROM.cpp: not a regular file"},
      {"linked", "build failed, 0 of 20 points: HAROM.c: a symbolic link"},
  };
  for (const Row& r : rows) {
    std::string name = r.name;
    EXPECT_NE(run.output.find("\n" + name + std::string(15 - name.size(), ' ') + zero + r.says),
              std::string::npos)
        << run.output;
    score::Grades g = Parsed(Dir(name));
    EXPECT_EQ(g.state, score::GradeState::kComplete) << name;
    EXPECT_EQ(g.verdicts[1][1], "HIBA: nincs EXE \xE1llom\xE1ny!") << name;
  }
  EXPECT_EQ(run.output.find("alias"), std::string::npos);
  EXPECT_FALSE(FileExists(Dir("linked") + "/HAROM.exe"));
  if (!pascal) GTEST_SKIP() << "Debian's fpc is not installed: the Pascal build is not tried";
}

// A contestant who can write among the contestants plants a state
// directory there, as the one kvcontest once kept there: the record of an
// earlier judging and a grade file of full marks that it vouches for. It is
// never read and never written; the state lies beside the contestants, the
// organiser's alone.
TEST_F(Contest, AStatePlantedAmongTheContestantsIsNeverUsed) {
  Put("wrong", "HAROM.exe", ReadFile(CONTESTANT_WRONG));
  chmod((Dir("wrong") + "/HAROM.exe").c_str(), 0755);
  ASSERT_EQ(Judge({}).status, 0);
  const std::string honest = Grade(Dir("wrong"));
  const std::string state = root_ + "/contestants.kvcontest";
  struct stat st;
  ASSERT_EQ(lstat(state.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_FALSE(FileExists(Dir(".kvcontest")));
  // The record keeps the grade file whole.
  std::string record = Read(state + "/HAROM/wrong.judged");
  ASSERT_NE(record.find("\r\ngrades " + std::to_string(honest.size()) + "\r\n" + honest),
            std::string::npos)
      << record;

  const std::string full =
      "  1  1  1  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n 4.1 HELYES\r\n1 1 1 1 \r\n";
  std::string forged = record.substr(0, record.find("\r\ngrades ")) + "\r\ngrades " +
                       std::to_string(full.size()) + "\r\n" + full;
  const std::string planted = Dir(".kvcontest");
  mkdir(planted.c_str(), 0777);
  WriteFile(planted + "/wrong.judged", forged);
  WriteFile(Dir("wrong") + "/HAROM.grd", full);
  RemoveTree(state);

  ProgramRun again = Judge({});
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(again.errors.find("already judged"), std::string::npos) << again.errors;
  EXPECT_NE(again.errors.find("wrong, HAROM: judged"), std::string::npos) << again.errors;
  EXPECT_EQ(ResultsAndVerdicts(Grade(Dir("wrong"))), ResultsAndVerdicts(honest));
  EXPECT_NE(again.output.find("CSV: " + state + "/results.csv\nResults page: " + state +
                              "/results.html\n"),
            std::string::npos)
      << again.output;
  ChildResult left = RunProgram({"ls", "-A", planted}, root_);
  EXPECT_EQ(left.output, "wrong.judged\n");
  EXPECT_EQ(Read(planted + "/wrong.judged"), forged);
}

// A state directory that someone else could have written into, or that
// lies where the contestants write, is refused before anything is judged.
TEST_F(Contest, AStateDirectoryOthersCanWriteIsRefused) {
  Put("correct", "HAROM.exe", ReadFile(CONTESTANT_CORRECT));
  chmod((Dir("correct") + "/HAROM.exe").c_str(), 0755);
  const std::string beside = root_ + "/contestants.kvcontest";
  const std::string mine = root_ + "/mine";
  const struct {
    const char* name;
    std::string state;  // for --state; "" the default, beside the contestants
    int mode;           // of a directory made there; 0 none
    bool root;          // made another user's, which only root can
    std::string says;
  } cases[] = {
      {"writable by all", root_ + "/open", 0777, false, "can be written by others (mode 0777)"},
      {"writable by its group, beside", "", 0770, false, "can be written by others (mode 0770)"},
      {"another user's", root_ + "/theirs", 0700, true, "belongs to user 4242, not to this one"},
      {"a link to one of mine", root_ + "/link", 0, false, "it is not a directory (a link?)"},
      {"among the contestants", Dir(".kvcontest"), 0, false,
       "lies in the contestants' directory, where they can write"},
      {"the contestants' own", root_ + "/contestants/", 0, false,
       "lies in the contestants' directory"},
  };
  mkdir(mine.c_str(), 0700);
  ASSERT_EQ(symlink(mine.c_str(), (root_ + "/link").c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.root && geteuid() != 0) continue;
    std::string dir = c.state.empty() ? beside : c.state;
    if (c.mode != 0) {
      mkdir(dir.c_str(), 0700);
      chmod(dir.c_str(), static_cast<mode_t>(c.mode));
      if (c.root) {
        ASSERT_EQ(chown(dir.c_str(), 4242, 4242), 0);
      }
    }
    std::vector<std::string> options;
    if (!c.state.empty()) options = {"--state", c.state};
    ProgramRun run = Judge(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.st1"));
    EXPECT_FALSE(FileExists(dir + "/results.csv"));
    EXPECT_FALSE(FileExists(mine + "/results.csv"));
    if (c.mode != 0) RemoveTree(dir);
  }
  EXPECT_FALSE(FileExists(Dir(".kvcontest")));
}

// How many bytes of `text` a terminal would obey: every control byte but
// the line end.
int ControlBytes(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c < 0x20 && c != '\n') || c == 0x7F ? 1 : 0;
  return n;
}

// Names and compiler lines are the contestants' text: shown with their
// controls escaped, one line a contestant, never a formula in the CSV.
TEST_F(Contest, NamesAndCompilerLinesAreShownNotObeyed) {
  const std::string title = "\x1B]0;PWNED\x07\x1B[2J";
  const std::string forged = "x\ncorrect     judged, 20 of 20 points";
  const std::string formula = "=1+2";
  for (const std::string& name : {title, forged, formula}) {
    Put(name, "HAROM.exe", ReadFile(CONTESTANT_CORRECT));
    chmod((Dir(name) + "/HAROM.exe").c_str(), 0755);
  }
  Put("caf\xC3\xA9", "HAROM.c", "#error " + title + "\nint main(void) { return 0; }\n");
  ProgramRun run = Judge({"--summary"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ControlBytes(run.output), 0) << run.output;
  EXPECT_EQ(ControlBytes(run.errors), 0) << run.errors;
  const std::string shownTitle = "\\x1B]0;PWNED\\x07\\x1B[2J";
  const std::string shownForged = "x\\x0Acorrect     judged, 20 of 20 points";
  // kvcontest's lines and its table, one line each.
  EXPECT_NE(run.errors.find("] " + shownTitle + ", HAROM: judged, 20 of 20 points\n"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("] " + shownForged + ", HAROM: judged, 20 of 20 points\n"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.output.find("\n" + shownTitle + " "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n" + shownForged + "  HAROM  judged, 20 of 20 points\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("\ncorrect     judged"), std::string::npos) << run.output;
  // The compiler's line about the source, and a name's letters, as they
  // are: the task's column where the widest name's ends, by the characters
  // a terminal shows (the accented letter one).
  size_t cafe = run.output.find("\ncaf\xC3\xA9 ");
  ASSERT_NE(cafe, std::string::npos) << run.output;
  std::string row = run.output.substr(cafe + 1, run.output.find("HAROM", cafe) - cafe - 1);
  EXPECT_EQ(score::DisplayWidth(row), score::DisplayWidth(shownForged) + 2) << row;
  EXPECT_NE(run.output.find("build failed, 0 of 20 points: HAROM.c:1:2: error: #error " +
                            shownTitle),
            std::string::npos)
      << run.output;
  // The builds file: one line a contestant, its fields' controls as \xNN.
  std::string builds = Read(root_ + "/contestants.kvcontest/builds.tsv");
  EXPECT_NE(builds.find("caf\xC3\xA9\tHAROM\tbuild-failed\tHAROM.c:1:2: error: #error "
                        "\\x1B]0;PWNED\\x07\\x1B[2J"),
            std::string::npos)
      << builds;
  // Sorted by name, the title's first.
  EXPECT_EQ(builds.rfind("\\x1B]0;PWNED\\x07\\x1B[2J\tHAROM\tprogram\t\n"
                         "=1+2\tHAROM\tprogram\t\n",
                         0),
            0u)
      << builds;
  EXPECT_NE(builds.find("\nx\\x0Acorrect     judged, 20 of 20 points\tHAROM\tprogram\t\n"),
            std::string::npos)
      << builds;
  EXPECT_EQ(std::count(builds.begin(), builds.end(), '\n'), 4) << builds;
  EXPECT_EQ(std::count(builds.begin(), builds.end(), '\t'), 12) << builds;
  // The scorer's table, and its CSV.
  EXPECT_NE(run.output.find("\n" + shownForged + "      20  20  4 HELYES\n"), std::string::npos)
      << run.output;
  std::string csv = Read(root_ + "/contestants.kvcontest/results.csv");
  EXPECT_NE(csv.find("\r\n'=1+2,total,,20,20,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n" + shownTitle + ",total,,20,20,"), std::string::npos) << csv;
  std::string lines;
  for (size_t at = 0; at < csv.size(); at++)
    if (csv.compare(at, 2, "\r\n") != 0) lines += csv[at];
  EXPECT_EQ(ControlBytes(lines), 0) << csv;
}

// A build is bounded in memory and in what it writes, not by its time
// alone: a 3 GiB object and a source that includes /dev/zero each end at
// their bound, long before the build's time is up.
TEST_F(Contest, BuildsAreBoundedInMemoryAndInWhatTheyWrite) {
  Put("big", "HAROM.c", "char big[3UL << 30] = {1};\nint main(void) { return big[0] - 1; }\n");
  Put("zero", "HAROM.c", "#include \"/dev/zero\"\n");
  std::string scratch = root_ + "/tmp";
  mkdir(scratch.c_str(), 0755);
  std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + scratch, KVCONTEST_PATH, judge_,
                                   root_ + "/contestants", "--summary"};
  argv.insert(argv.end(), SandboxOptions().begin(), SandboxOptions().end());
  ProgramRun run = RunProgramFull(argv, root_, "");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\nbig         HAROM  build failed, 0 of 20 points: "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("File size limit exceeded"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nzero        HAROM  build failed, 0 of 20 points: "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("out of memory"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("took longer than"), std::string::npos) << run.output;
  EXPECT_FALSE(FileExists(Dir("big") + "/HAROM.exe"));
  EXPECT_EQ(system(("test -z \"$(ls -A " + scratch + ")\"").c_str()), 0);
}

// A descriptor on the judge directory that kvcontest's starter left open
// reaches none of its children: a source that includes the reference output
// through /proc/self/fd does not build, and a program that reads it there
// finds nothing.
TEST_F(Contest, NoInheritedDescriptorReachesABuildOrARun) {
  Put("include", "HAROM.c",
      "#include <stdio.h>\nstatic int answer =\n#include \"/proc/self/fd/7/HAROM.ki1\"\n;\n"
      "int main(void) { printf(\"%d\\n\", answer); return 0; }\n");
  Put("reader", "HAROM.c",
      "#include <stdio.h>\nint main(void) {\n  FILE* f = fopen(\"/proc/self/fd/7/HAROM.ki1\", \"r\");\n"
      "  int c = 0;\n  if (f != NULL && fscanf(f, \"%d\", &c) != 1) c = 0;\n"
      "  printf(\"%d\\n\", c);\n  return 0;\n}\n");
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec 7<\"$1\"; shift; exec \"$@\"", "sh",
                                   judge_, KVCONTEST_PATH, judge_, root_ + "/contestants",
                                   "--summary"};
  argv.insert(argv.end(), SandboxOptions().begin(), SandboxOptions().end());
  ProgramRun run = RunProgramFull(argv, root_, "");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("\ninclude     HAROM  build failed, 0 of 20 points: HAROM.c:3:10: "
                            "fatal error: "),
            std::string::npos)
      << run.output;
  score::Grades reader = Parsed(Dir("reader"));
  ASSERT_EQ(reader.state, score::GradeState::kComplete);
  EXPECT_EQ(reader.results[1][1], 0) << Grade(Dir("reader"));
  EXPECT_EQ(Read(Dir("reader") + "/HAROM.ki1"), "0\n");
}

// Runs kvcontest on a terminal of its own and returns all it wrote there.
std::string OnATerminal(const std::vector<std::string>& argv, const std::string& cwd, int& status) {
  int master = -1;
  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0)
      out.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the terminal's other side is closed
  }
  close(master);
  waitpid(pid, &status, 0);
  return out;
}

TEST_F(Contest, ShowsAProgressBarOnATerminalAndPlainLinesOtherwise) {
  Put("correct", "HAROM.cpp", Example("correct"));
  Put("broken", "HAROM.cpp", "int main() { return undeclared; }\n");
  std::vector<std::string> argv = {KVCONTEST_PATH, judge_, root_ + "/contestants", "--summary"};
  argv.insert(argv.end(), SandboxOptions().begin(), SandboxOptions().end());
  int status = 0;
  std::string screen = OnATerminal(argv, root_, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
  EXPECT_NE(screen.find("\r\x1b[K["), std::string::npos) << screen;
  EXPECT_NE(screen.find(" 0/2 judged  0/8 runs  0:00 elapsed"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" 2/2 judged  4/4 runs"), std::string::npos) << screen;
  EXPECT_NE(screen.find("left"), std::string::npos);

  ProgramRun plain = Judge({"--summary", "--force"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.errors.find('\r'), std::string::npos) << plain.errors;
  EXPECT_EQ(plain.errors.find("elapsed"), std::string::npos) << plain.errors;
  EXPECT_NE(plain.errors.find("kvcontest: [1/2] broken, HAROM: build failed"), std::string::npos)
      << plain.errors;
  EXPECT_NE(plain.errors.find("kvcontest: [2/2] correct, HAROM: judged, 20 of 20 points\n"),
            std::string::npos)
      << plain.errors;
}

TEST_F(Contest, SaysWhatIsWrongWithItsArguments) {
  Put("correct", "HAROM.exe", "#!/bin/sh\necho 1\n");
  std::string contestants = root_ + "/contestants";
  std::string empty = root_ + "/empty";
  mkdir(empty.c_str(), 0755);
  std::string noChecker = root_ + "/no-checker";
  mkdir(noChecker.c_str(), 0755);
  WriteFile(noChecker + "/verseny.dat", ReadFile(judge_ + "/verseny.dat"));
  std::string badCatalogue = root_ + "/bad-catalogue";
  mkdir(badCatalogue.c_str(), 0755);
  std::string catalogue = ReadFile(judge_ + "/verseny.dat");
  catalogue.replace(catalogue.find("2.0"), 3, "2,0");
  WriteFile(badCatalogue + "/verseny.dat", catalogue);
  WriteFile(badCatalogue + "/HAROM.exe", ReadFile(TRIANGLE_CHECKER_PATH));
  chmod((badCatalogue + "/HAROM.exe").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--help"}, 0, ""},
      {{judge_}, 2, "give the judge directory and the contestants' directory"},
      {{root_ + "/none", contestants}, 2, "there is no judge directory"},
      {{judge_, contestants, "-j", "0"}, 2, "-j needs a number of jobs from 1 to 1024, not '0'"},
      {{judge_, contestants, "-jx"}, 2, "-j needs a number of jobs"},
      {{judge_, contestants, "--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {{judge_, contestants, "--memory", "lots", "--no-sandbox"}, 2, "--memory needs a number"},
      {{judge_, contestants, "--task", "OTHER", "--no-sandbox"}, 2, "OTHER"},
      {{noChecker, contestants, "--no-sandbox"},
       2,
       "no checker installed as " + noChecker + "/HAROM.exe"},
      {{judge_, empty, "--no-sandbox"}, 2, "no contestant's directory in " + empty},
      {{judge_, contestants, "--only", "nobody", "--no-sandbox"},
       2,
       "--only: no contestant's directory 'nobody' in " + contestants},
      // A catalogue's fault with the framework's own explanation, as the
      // checker gives it.
      {{badCatalogue, contestants, "--no-sandbox"},
       2,
       "entry 1: the time limit is not a valid number\nKvalor error: " + badCatalogue +
           "/verseny.dat: fatal error 106 in entry 1 \"HAROM\", the time limit: found \"2,0\" at "
           "offset 10; expected the time limit in seconds, a number with a decimal dot and no "
           "unit, such as 1.5; write 2.0\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {KVCONTEST_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProgramRun run = RunProgramFull(argv, root_, "");
    SCOPED_TRACE(c.args.back());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status) << run.errors;
    if (c.status == 0) {
      EXPECT_EQ(run.output.compare(0, 17, "usage: kvcontest "), 0) << run.output;
      EXPECT_NE(run.output.find("Exit status"), std::string::npos);
    } else {
      EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    }
  }
  // A runner without a sandbox is used only when asked for.
  if (!Sandboxed()) {
    ProgramRun run = RunProgramFull({KVCONTEST_PATH, judge_, contestants}, root_, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("without a sandbox; give --no-sandbox"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(FileExists(Dir("correct") + "/HAROM.st1"));
  }
}

}  // namespace
