// The organiser's command-line tools as an organiser meets them: every tool
// answers --help and says what was wrong with its arguments; the time-file
// tool writes and shows time files as the checker reads them; make_contest
// lays out a judge directory for any task name, number of tests and sizes,
// and a contestant's directory from a program through the runner;
// check_inputs checks every test input of a judge directory by the input
// validators installed in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tasks/triangle/triangle_data.h"

namespace {

std::string ToolsDir() {
  std::string gen = GEN_TRIANGLE_PATH;
  return gen.substr(0, gen.rfind('/'));
}

// A tool by its name: the programs of the build, and make_contest.sh run by
// bash with the tools of this build.
std::vector<std::string> Command(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  if (tool == "make_contest.sh") {
    argv = {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", MAKE_CONTEST_PATH};
  } else if (tool == "check_inputs.sh") {
    argv = {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", CHECK_INPUTS_PATH};
  } else {
    argv = {ToolsDir() + "/" + tool};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

class Tools : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  ProgramRun Run(const std::string& tool, const std::vector<std::string>& args) {
    return RunProgramFull(Command(tool, args), dir_, "");
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(Tools, EveryToolAnswersHelp) {
  for (const char* tool :
       {"gen_triangle", "solve_triangle", "kvrun", "kvtime", "kvscore", "kvcat", "kvcontest",
        "draw_triangle", "make_contest.sh"}) {
    SCOPED_TRACE(tool);
    ProgramRun run = Run(tool, {"--help"});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    std::string usage = "usage: " + std::string(tool == std::string("make_contest.sh")
                                                     ? "tools/make_contest.sh"
                                                     : tool);
    EXPECT_EQ(run.output.compare(0, usage.size(), usage), 0) << run.output;
    EXPECT_GT(run.output.size(), 200u) << "a usage line alone tells little";
    EXPECT_EQ(run.errors, "");
  }
}

// The scripts an organiser starts from the source tree: --help and -h give
// the synopsis, what they do and their exit statuses, on standard output
// with status 0 and changing nothing; an argument they do not take is said
// on standard error with status 2.
TEST_F(Tools, TheScriptsAnswerHelp) {
  struct Script {
    const char* path;
    std::string usage;
    std::vector<std::string> says;
  };
  const Script scripts[] = {
      {DEMO_PATH, "usage: ./demo.sh", {"build/plain/demo/contest/", "kvcontest", "Exit status: 0"}},
      {PREREQUISITES_PATH, "usage: bash tools/prerequisites.sh [--windows]",
       {"sudo sh -c 'dpkg --add-architecture i386 && apt-get update && apt-get install -y cmake "
        "g++ make ",
        " g++-mingw-w64-i686 wine wine32:i386'\n", "Exit status: 0"}},
      {MAKE_CONTEST_PATH, "usage: tools/make_contest.sh judge DIR",
       {"build/plain/tools", "--validator PATH", "Exit status: 0 done"}},
      {CHECK_INPUTS_PATH, "usage: tools/check_inputs.sh JUDGE_DIR",
       {"TASK.input", "strict mode", "Exit status: 0 every test input is sound"}},
  };
  for (const Script& s : scripts) {
    for (const char* ask : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(s.path) + " " + ask);
      ProgramRun run = RunProgramFull({"bash", s.path, ask}, dir_, "");
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output.compare(0, s.usage.size(), s.usage), 0) << run.output;
      for (const std::string& part : s.says)
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
      EXPECT_EQ(run.errors, "");
    }
    ProgramRun wrong = RunProgramFull({"bash", s.path, "--frobnicate"}, dir_, "");
    EXPECT_EQ(wrong.status, 2) << s.path;
    EXPECT_NE(wrong.errors.find("--frobnicate"), std::string::npos) << wrong.errors;
  }
  // Nothing was made where they ran.
  EXPECT_EQ(RunProgramFull({"find", dir_, "-mindepth", "1"}, dir_, "").output, "");
}

struct Complaint {
  std::string tool;
  std::vector<std::string> args;
  int status;
  std::string says;  // a part of standard error
};

const Complaint kComplaints[] = {
    {"gen_triangle", {"1", "10"}, 2, "needs 3 or 4 arguments, not 2"},
    {"gen_triangle", {"x", "10", "random"}, 2, "SEED must be a whole number, not 'x'"},
    {"gen_triangle", {"1", "2", "random"}, 2, "N must be a whole number from 3 to 100000, not '2'"},
    {"gen_triangle", {"1", "1e3", "random"}, 2, "not '1e3'"},
    {"gen_triangle", {"1", "10", "spiral"}, 2,
     "KIND must be one of random clockwise sides collinear duplicates grid extreme, not 'spiral'"},
    {"solve_triangle", {"--verbose"}, 2, "unknown option '--verbose'"},
    {"solve_triangle", {"a", "b", "c"}, 2, "takes at most 2 arguments, not 3"},
    {"solve_triangle", {"none.be1"}, 1,
     "cannot read the test input none.be1: No such file or directory"},
    {"kvrun", {"T"}, 2, "needs 2 to 4 arguments, not 1"},
    {"kvrun", {"--memory", "lots", "T", "."}, 2,
     "--memory needs a number of MiB from 1 to 1048576, not 'lots'"},
    {"kvrun", {"--memory=lots", "T", "."}, 2,
     "--memory needs a number of MiB from 1 to 1048576, not 'lots'"},
    {"kvrun", {"T", ".", "--memory"}, 2, "--memory needs a number of MiB"},
    {"kvrun", {"--memroy=64", "T", "."}, 2, "unknown option '--memroy=64'"},
    {"kvrun", {"--stack=0", "T", "."}, 2, "--stack needs a number of MiB from 1 to 1048576, not '0'"},
    {"kvrun", {"--processes", "many", "T", "."}, 2,
     "--processes needs a number from 1 to 10000, not 'many'"},
    {"kvrun", {"--open-files=3", "T", "."}, 2, "--open-files needs a number from 16 to 65536, not '3'"},
    {"kvrun", {"--output=65", "T", "."}, 2, "--output needs a number of MiB from 1 to 64, not '65'"},
    {"kvrun", {"--extra-time=-1", "T", "."}, 2,
     "--extra-time needs a number of seconds from 0 to 3600, not '-1'"},
    {"kvrun", {"T", ".", "--extra-time"}, 2, "--extra-time needs a number of seconds"},
    {"kvrun", {"T", ".", "fast"}, 2,
     "LIMIT_SECONDS must be a positive number of seconds, not 'fast'"},
    {"kvrun", {"T", ".", "1", "21"}, 2, "N must be a number of tests from 1 to 20, not '21'"},
    {"kvtime", {}, 2, "give the time files to show, or --write"},
    {"kvtime", {"--write", "t.st1", "soon"}, 2,
     "TICKS must be a whole number of ticks or seconds such as 1.5s, not 'soon'"},
    {"kvtime", {"--write", "t.st1", "1", "x"}, 2, "STATUS must be a whole number, not 'x'"},
    {"kvtime", {"--limit"}, 2, "--limit needs a number of seconds"},
    {"kvtime", {"--limit=soon", "a.st"}, 2, "--limit needs a number of seconds, not 'soon'"},
    {"kvtime", {"--write"}, 2, "--write needs FILE TICKS [STATUS], not 0 arguments"},
    {"kvtime", {"--write", "t.st1", "1", "2", "3"}, 2,
     "--write needs FILE TICKS [STATUS], not 4 arguments"},
    {"kvtime", {"a.st", "--limit", "1"}, 2, "unknown option '--limit'"},
    {"kvtime", {"-x", "a.st"}, 2, "unknown option '-x'"},
    {"kvcat", {"verseny.dat"}, 2,
     "which value: --name, --limit, --tests, --items, --points, --ids, --entry or --tasks"},
    {"kvcat", {"verseny.dat", "T", "--tasks"}, 2, "--tasks names every task: give no TASK"},
    {"kvcat", {"--limit", "--tests", "verseny.dat"}, 2,
     "asks for one value, not both --limit and --tests"},
    {"kvcat", {"--limit"}, 2, "takes the catalogue and at most a task"},
    {"kvcat", {"--limit", "a", "b", "c"}, 2, "takes the catalogue and at most a task"},
    {"kvcat", {"--time"}, 2, "unknown option '--time'"},
    {"kvcat", {"none.dat", "--limit"}, 1, "none.dat: cannot be read"},
    // The options of the tools are read by getopt_long: a value after "=" or
    // as the next argument, a short option's glued to it or apart; an option
    // that takes no value is refused one.
    {"kvcontest", {"--jobs=0", "j", "c"}, 2, "-j needs a number of jobs from 1 to 1024, not '0'"},
    {"kvcontest", {"--jobs", "0", "j", "c"}, 2, "-j needs a number of jobs from 1 to 1024, not '0'"},
    {"kvcontest", {"-j0", "j", "c"}, 2, "-j needs a number of jobs from 1 to 1024, not '0'"},
    {"kvcontest", {"j", "-j", "0", "c"}, 2, "-j needs a number of jobs from 1 to 1024, not '0'"},
    {"kvcontest", {"--memory=lots", "j", "c"}, 2, "--memory needs a number of MiB, not 'lots'"},
    {"kvcontest", {"--force=yes", "j", "c"}, 2, "--force takes no value"},
    {"kvcontest", {"j", "c", "--state"}, 2, "--state needs a value"},
    {"kvcontest", {"j", "c", "--state="}, 2, "--state needs a value"},
    {"kvcontest", {"-x", "j", "c"}, 2, "unknown option '-x'"},
    {"kvscore", {"--pictures=30", "--html=p.html", "j", "c"}, 2,
     "--pictures takes a number 0..20, not '30'"},
    {"kvscore", {"--task=", "j", "c"}, 2, "--task needs the task's name, not an empty one"},
    {"kvscore", {"--summary=1", "j", "c"}, 2, "--summary takes no value"},
    {"kvscore", {"j", "c", "--html"}, 2, "--html needs the page's file name"},
    {"kvscore", {"j", "c", "--builds"}, 2, "--builds needs the file of kvcontest's builds"},
    {"kvscore", {"--builds=", "j", "c"}, 2, "--builds needs the file of kvcontest's builds"},
    {"kvscore", {"--public=yes", "--html=p.html", "j", "c"}, 2, "--public takes no value"},
    {"kvcat", {"--limit=2", "verseny.dat"}, 2, "--limit takes no value"},
    {"kvcat", {"-x", "verseny.dat"}, 2, "unknown option '-x'"},
    {"gen_triangle", {"--seed=1", "10", "random"}, 2, "unknown option '--seed=1'"},
    {"gen_triangle", {"-v", "1", "10", "random"}, 2, "unknown option '-v'"},
    {"solve_triangle", {"-q"}, 2, "unknown option '-q'"},
    {"draw_triangle", {"t.be1", "-o"}, 2, "-o needs a file name"},
    {"draw_triangle", {"--frame", "t.be1"}, 2, "unknown option '--frame'"},
    {"draw_triangle", {"--help=all"}, 2, "--help takes no value"},
    {"make_contest.sh", {}, 2, "say what to make: judge or contestant"},
    {"make_contest.sh", {"contest"}, 2, "say what to make, judge or contestant, not 'contest'"},
    {"make_contest.sh", {"judge", "j", "--tests", "30"}, 2,
     "--tests must be a number of tests from 1 to 20, not '30'"},
    {"make_contest.sh", {"judge", "j", "--sizes", "5,6"}, 2,
     "--sizes gives 2 sizes for 20 tests: give one, one per test, or MIN..MAX"},
    {"make_contest.sh", {"judge", "j", "--sizes", "2..10"}, 2,
     "each test has 3 to 100000 points, not '2'"},
    {"make_contest.sh", {"judge", "j", "--kinds", "grid,spiral"}, 2, "not 'spiral'"},
    {"make_contest.sh", {"judge", "j", "--task", "A B"}, 2,
     "--task must be letters, digits, _ and -, not 'A B'"},
    {"make_contest.sh", {"judge", "j", "--limit", "0"}, 2,
     "--limit must be a positive number of seconds"},
    {"make_contest.sh", {"judge", "j", "--plan", "p.txt", "--tests", "3"}, 2,
     "--plan gives every test"},
    {"make_contest.sh", {"judge", "j", "--colour"}, 2, "unknown argument '--colour' for judge"},
    {"make_contest.sh", {"judge", "j", "--type", "triangle,nope"}, 2,
     "--type must be a task of tasks/"},
    {"make_contest.sh", {"judge", "j", "--type", "triangle,hull", "--tests", "3"}, 2,
     "several types take each its own defaults: none of --task, --tests"},
    {"make_contest.sh", {"judge", "j", "--type", "triangle,hull", "--checker", "verseny.dat"}, 2,
     "several types take --checker and --validator as directories, not 'verseny.dat'"},
    {"make_contest.sh", {"contestant", "c", "--judge", "."}, 2,
     "contestant needs --program PROGRAM"},
    {"make_contest.sh", {"judge", "j", "--validator", "none"}, 2,
     "--validator: there is no file 'none'"},
    {"check_inputs.sh", {}, 2, "takes the judge directory alone, not 0 arguments"},
    {"check_inputs.sh", {"j", "c"}, 2, "takes the judge directory alone, not 2 arguments"},
    {"check_inputs.sh", {"j"}, 2, "there is no directory 'j'"},
    {"check_inputs.sh", {"."}, 1, "./verseny.dat does not exist"},
};

// Nothing is made from arguments that are wrong.
TEST_F(Tools, EveryToolSaysWhatIsWrongWithItsArguments) {
  for (const Complaint& c : kComplaints) {
    std::string line = c.tool;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    ProgramRun run = Run(c.tool, c.args);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(FileExists(Path("j")));
    EXPECT_FALSE(FileExists(Path("c")));
    EXPECT_FALSE(FileExists(Path("t.st1")));
  }
}

// A value is the same value whichever way getopt_long takes it: the
// scorer's table and the picture are the same bytes from every form.
TEST_F(Tools, OptionsTakeTheirValueInEveryForm) {
  WriteFile(Path("verseny.dat"), "2\r\nOne\r\n1\r\n1\r\n1\r\n3\r\nTwo\r\n1\r\n1\r\n1\r\n4\r\n");
  mkdir(Path("ann").c_str(), 0755);
  WriteFile(Path("ann/Two.grd"), "  1\r\n 1.1 HELYES\r\n5 \r\n");
  const std::vector<std::vector<std::string>> scored = {
      {"--task", "two", ".", "ann"}, {"--task=two", ".", "ann"}, {".", "ann", "--task=TWO"}};
  std::string first;
  for (const auto& args : scored) {
    SCOPED_TRACE(args[0]);
    ProgramRun run = Run("kvscore", args);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("ann              4   4  1 HELYES"), std::string::npos) << run.output;
    if (first.empty()) first = run.output;
    EXPECT_EQ(run.output, first);
  }

  ASSERT_EQ(Run("gen_triangle", {"7", "20", "random", "t.be1"}).status, 0);
  const std::vector<std::vector<std::string>> drawn = {
      {"-o", "a.svg", "t.be1"}, {"-ob.svg", "t.be1"}, {"t.be1", "--output=c.svg"},
      {"--output", "d.svg", "t.be1"}};
  for (const auto& args : drawn) {
    SCOPED_TRACE(args[0]);
    ProgramRun run = Run("draw_triangle", args);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
  }
  EXPECT_GT(ReadFile(Path("a.svg")).size(), 1000u);
  for (const char* name : {"b.svg", "c.svg", "d.svg"})
    EXPECT_EQ(ReadFile(Path(name)), ReadFile(Path("a.svg"))) << name;
}

// ---- the catalogue's values ----------------------------------------------------------

// Each value of the entry chosen, by the checker's reading rules: numbers
// across lines and blanks, hexadecimal integers, the name a whole line;
// the points of a test summed over its items.
TEST_F(Tools, CatalogueValuesOfTheEntryChosen) {
  WriteFile(Path("verseny.dat"),
            "2\r\nFirst Task\r\n 2.50 \r\n3\r\n2\r\n1 2 3\r\n$A 0 7\r\n"
            "Other\r\n1\r\n1\r\n1\r\n9\r\n");
  WriteFile(Path("many.dat"), "1\r\nMany\r\n1\r\n12\r\n1\r\n1 1 1 1 1 1 1 1 1 1 1 1\r\n");
  const struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{".", "first task", "--name"}, "First Task\n"},
      {{"verseny.dat", "FIRST TASK", "--limit"}, "2.5\n"},
      {{".", "First Task", "--tests"}, "3\n"},
      {{".", "First Task", "--items"}, "2\n"},
      {{".", "First Task", "--points"}, "11\n2\n10\n"},
      {{"--points", ".", "other"}, "9\n"},
      // The identifiers that end the names of a test's files.
      {{".", "First Task", "--ids"}, "1\n2\n3\n"},
      {{"many.dat", "--ids"}, "1\n2\n3\n4\n5\n6\n7\n8\n9\na\nb\nc\n"},
      // Every entry's name, as the catalogue spells it, in its order.
      {{".", "--tasks"}, "First Task\nOther\n"},
      {{"--tasks", "many.dat"}, "Many\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramRun run = Run("kvcat", c.args);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, "");
  }
  ProgramRun none = Run("kvcat", {".", "--name"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.errors,
            "kvcat: ./verseny.dat has 2 entries (\"First Task\", \"Other\"): name the task\n");
  ProgramRun missing = Run("kvcat", {".", "third", "--name"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "kvcat: ./verseny.dat has no entry named THIRD\n");
  // A catalogue that declares more entries than it holds ends the checker's
  // run (its next time limit cannot be read), so it is refused here too.
  WriteFile(Path("short.dat"), "2\r\nTask\r\n1\r\n1\r\n1\r\n5\r\n");
  ProgramRun cut = Run("kvcat", {"short.dat", "--name"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.output, "");
  EXPECT_EQ(cut.errors, "kvcat: short.dat: entry 2: the time limit is not a valid number\n");
  ProgramRun cutTasks = Run("kvcat", {"short.dat", "--tasks"});
  EXPECT_EQ(cutTasks.status, 1);
  EXPECT_EQ(cutTasks.output, "");
  EXPECT_EQ(cutTasks.errors, cut.errors);
  WriteFile(Path("empty.dat"), "0\r\n");
  ProgramRun empty = Run("kvcat", {"empty.dat", "--tasks"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.errors, "kvcat: empty.dat has no entry\n");
}

// ---- the time-file tool -----------------------------------------------------------

struct TimeCase {
  std::vector<std::string> write;  // after "--write t.st"
  std::string bytes;               // of the file written
  std::string shown;               // its line, after "t.st: "
};

const TimeCase kTimeCases[] = {
    {{"12"}, std::string("\x0C\0\0\0\0\0\0\0", 8), "12 ticks (0.659 s), status 0 (ended normally)"},
    // Seconds become the nearest whole ticks: 1.5 x 18.2 = 27.3.
    {{"1.5s", "-3"}, std::string("\x1B\0\0\0\xFD\xFF\xFF\xFF", 8),
     "27 ticks (1.484 s), status -3 (failed: stopped at the time limit)"},
    {{"40", "-4"}, std::string("\x28\0\0\0\xFC\xFF\xFF\xFF", 8),
     "40 ticks (2.198 s), status -4 (failed: stopped at the wall-clock bound)"},
    {{"3", "-5"}, std::string("\x03\0\0\0\xFB\xFF\xFF\xFF", 8),
     "3 ticks (0.165 s), status -5 (failed: stopped at the memory limit)"},
    {{"2", "-6"}, std::string("\x02\0\0\0\xFA\xFF\xFF\xFF", 8),
     "2 ticks (0.110 s), status -6 (failed: stopped at the output-size bound)"},
    {{"0", "-1"}, std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8),
     "0 ticks (0.000 s), status -1 (failed: could not start, or a non-zero exit status)"},
    {{"70000", "7"}, std::string("\x70\x11\x01\0\x07\0\0\0", 8),
     "70000 ticks (3846.154 s), status 7 (counts as ended normally)"},
};

TEST_F(Tools, TimeFilesWrittenAndShown) {
  for (const TimeCase& c : kTimeCases) {
    std::vector<std::string> args = {"--write", "t.st"};
    args.insert(args.end(), c.write.begin(), c.write.end());
    SCOPED_TRACE(c.shown);
    ProgramRun run = Run("kvtime", args);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadFile(Path("t.st")), c.bytes);
    EXPECT_EQ(run.output, "t.st: " + c.shown + "\n");
    run = Run("kvtime", {"t.st"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "t.st: " + c.shown + "\n");
  }
}

// The checker lets ticks pass while ticks x 5 / 91 is at most the limit:
// 18 ticks are 0.989 s, 19 are 1.044 s.
TEST_F(Tools, TimeFilesAgainstALimitAndFilesThatAreNone) {
  WriteFile(Path("a.st"), std::string("\x12\0\0\0\0\0\0\0", 8));
  WriteFile(Path("b.st"), std::string("\x13\0\0\0\0\0\0\0", 8) + "extra");
  // The value beside the option or after it, alike.
  for (std::vector<std::string> limit :
       {std::vector<std::string>{"--limit", "1.0"}, std::vector<std::string>{"--limit=1.0"}}) {
    limit.insert(limit.end(), {"a.st", "b.st"});
    ProgramRun run = Run("kvtime", limit);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "a.st: 18 ticks (0.989 s), status 0 (ended normally), within the limit of 1 s\n"
              "b.st: 19 ticks (1.044 s), status 0 (ended normally), over the limit of 1 s, "
              "then 5 more bytes, which the checker ignores\n");
  }

  WriteFile(Path("short.st"), "abc");
  ASSERT_EQ(mkfifo(Path("fifo.st").c_str(), 0644), 0);
  ProgramRun run = Run("kvtime", {"short.st", "none.st", "fifo.st", "a.st"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "short.st: 3 bytes, shorter than a time file (8 bytes): the checker stops with "
            "fatal error 100\n"
            "none.st: missing: the checker reports the test as not run\n"
            "fifo.st: not a regular file\n"
            "a.st: 18 ticks (0.989 s), status 0 (ended normally)\n");
}

// Beside a time file TASK.st<id>, the runner's record TASK.fu<id> is shown
// on a second line; one that is none of the runner's says so.
TEST_F(Tools, TimeFilesWithTheRecordOfTheirRun) {
  WriteFile(Path("T.st1"), std::string("\x12\0\0\0\xFD\xFF\xFF\xFF", 8));
  WriteFile(Path("T.fu1"),
            "cpu_ms=1001 wall_ms=1010 peak_kib=3072 status=-3 exit=-1 signal=9 "
            "protection=cgroup\r\n");
  WriteFile(Path("T.st2"), std::string("\x02\0\0\0\0\0\0\0", 8));
  WriteFile(Path("T.fu2"), "planted\r\n");
  WriteFile(Path("T.st3"), std::string("\x02\0\0\0\0\0\0\0", 8));
  ProgramRun run = Run("kvtime", {"T.st1", "T.st2", "T.st3"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "T.st1: 18 ticks (0.989 s), status -3 (failed: stopped at the time limit)\n"
            "  T.fu1: 1001 ms CPU, 1010 ms wall, peak 3.0 MiB, status -3, signal 9 (Killed), "
            "protection cgroup\n"
            "T.st2: 2 ticks (0.110 s), status 0 (ended normally)\n"
            "  T.fu2: not a record of the runner's\n"
            "T.st3: 2 ticks (0.110 s), status 0 (ended normally)\n");
}

// A link planted under the name is replaced, never written through.
TEST_F(Tools, TimeFileWriteReplacesALink) {
  WriteFile(Path("outside"), "keep");
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("t.st").c_str()), 0);
  ProgramRun run = Run("kvtime", {"--write", "t.st", "5"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadFile(Path("outside")), "keep");
  EXPECT_EQ(ReadFile(Path("t.st")), std::string("\x05\0\0\0\0\0\0\0", 8));
}

// ---- make_contest ---------------------------------------------------------------

TEST_F(Tools, JudgeDirectoryForAnyTaskAndContestantThroughTheRunner) {
  ProgramRun run = Run("make_contest.sh",
                       {"judge", "j", "--task", "Tri", "--tests", "3", "--sizes", "3,10,50",
                        "--kinds", "grid,sides", "--seed", "5", "--points", "7", "--limit", "0.5",
                        "--checker", TRIANGLE_CHECKER_PATH});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadFile(Path("j/verseny.dat")), "1\r\nTri\r\n0.5\r\n3\r\n1\r\n7 7 7\r\n");
  const struct {
    const char* id;
    uint64_t seed;
    int n;
    const char* kind;
  } planned[] = {{"1", 5, 3, "grid"}, {"2", 6, 10, "sides"}, {"3", 7, 50, "grid"}};
  for (const auto& p : planned) {
    tri::Test t;
    ASSERT_TRUE(tri::Generate(p.seed, p.n, p.kind, t));
    EXPECT_EQ(ReadFile(Path(std::string("j/Tri.be") + p.id)), tri::FormatTest(t)) << p.id;
    EXPECT_EQ(ReadFile(Path(std::string("j/Tri.ki") + p.id)),
              tri::FormatAnswer(tri::SolveReference(t)))
        << p.id;
  }
  EXPECT_EQ(access(Path("j/Tri.exe").c_str(), X_OK), 0);
  EXPECT_FALSE(FileExists(Path("j/Tri.be4")));

  // The task and its limit come from the catalogue of one entry.
  run = Run("make_contest.sh",
            {"contestant", "c", "--judge", "j", "--program", ToolsDir() + "/contestant_correct"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ReadFile(Path("c/Tri.grd")).substr(0, 9), "  1  1  1");
  for (const char* id : {"1", "2", "3"})
    EXPECT_EQ(ReadFile(Path(std::string("c/Tri.st")) + id).size(), 8u) << id;

  // A grade file left read-only cannot be replaced: the checker ends with
  // 5, and nothing stands under the grade file's name to be scored.
  ASSERT_EQ(chmod(Path("c/Tri.grd").c_str(), 0444), 0);
  run = Run("make_contest.sh",
            {"contestant", "c", "--judge", "j", "--program", ToolsDir() + "/contestant_correct"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("the checker ended with status 5: not judged, no grade"),
            std::string::npos)
      << run.errors;
  EXPECT_FALSE(FileExists(Path("c/Tri.grd")));

  // The judge directory is its owner's alone.
  struct stat st;
  ASSERT_EQ(stat(Path("j").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A second task is a second call: its entry appended to the catalogue
// there; an entry of that name (in any letter case) is replaced only with
// --force, at its place, the other tasks' entries and files kept.
TEST_F(Tools, EachCallAddsATaskToTheJudgeDirectory) {
  ProgramRun run = Run("make_contest.sh", {"judge", "j", "--task", "Tri", "--tests", "3",
                                           "--sizes", "3", "--points", "7", "--limit", "0.5"});
  ASSERT_EQ(run.status, 0) << run.errors;
  run = Run("make_contest.sh", {"judge", "j", "--tests", "1", "--sizes", "4", "--limit", "2"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string tri = "Tri\r\n0.5\r\n3\r\n1\r\n7 7 7\r\n";
  const std::string harom = "HAROM\r\n2\r\n1\r\n1\r\n5\r\n";
  EXPECT_EQ(ReadFile(Path("j/verseny.dat")), "2\r\n" + tri + harom);
  const std::string first = ReadFile(Path("j/HAROM.be1"));

  run = Run("make_contest.sh", {"judge", "j", "--task", "tri", "--tests", "1", "--sizes", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("has an entry of Tri already; --force replaces it (and only it)"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadFile(Path("j/verseny.dat")), "2\r\n" + tri + harom);

  run = Run("make_contest.sh",
            {"judge", "j", "--task", "Tri", "--tests", "2", "--sizes", "5", "--force"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The kept entry holds its values, written as make_contest.sh writes
  // one (its limit with a decimal dot).
  EXPECT_EQ(ReadFile(Path("j/verseny.dat")),
            "2\r\nTri\r\n1.0\r\n2\r\n1\r\n5 5\r\nHAROM\r\n2.0\r\n1\r\n1\r\n5\r\n");
  EXPECT_TRUE(FileExists(Path("j/Tri.be2")));
  EXPECT_FALSE(FileExists(Path("j/Tri.be3")));
  EXPECT_FALSE(FileExists(Path("j/Tri.ki3")));
  EXPECT_EQ(ReadFile(Path("j/HAROM.be1")), first);

  // A catalogue that cannot be read is never written over.
  WriteFile(Path("j/verseny.dat"), "two\r\n");
  run = Run("make_contest.sh", {"judge", "j", "--task", "New", "--tests", "1", "--sizes", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("verseny.dat cannot be read, so no entry is added"), std::string::npos)
      << run.errors;
  EXPECT_EQ(ReadFile(Path("j/verseny.dat")), "two\r\n");
  EXPECT_FALSE(FileExists(Path("j/New.be1")));
}

// ---- check_inputs ---------------------------------------------------------------

// Every test input of every task of a judge directory, by the validator
// make_contest installs beside the checker: the generator's tests pass,
// and each test input that is refused, missing or has no validator is
// named with why, the counts last.
TEST_F(Tools, EveryTestInputOfAJudgeDirectoryByItsTasksValidator) {
  ProgramRun made = Run("make_contest.sh",
                        {"judge", "j", "--task", "Tri", "--tests", "4", "--sizes", "3,10,50,8",
                         "--checker", TRIANGLE_CHECKER_PATH, "--validator", TRIANGLE_INPUT_PATH});
  ASSERT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(access(Path("j/Tri.input").c_str(), X_OK), 0);
  EXPECT_EQ(ReadFile(Path("j/Tri.input")), ReadFile(TRIANGLE_INPUT_PATH));
  ProgramRun sound = Run("check_inputs.sh", {"j"});
  EXPECT_EQ(sound.status, 0) << sound.errors;
  EXPECT_EQ(sound.output, "1 task: 4 test inputs checked, 0 refused\n");
  EXPECT_EQ(sound.errors, "");

  // The same values, spelt otherwise: refused by the strict form, which
  // the check's own reading would take.
  std::string second = ReadFile(Path("j/Tri.be2"));
  WriteFile(Path("j/Tri.be2"), "0" + second);
  WriteFile(Path("j/Tri.be3"), ReadFile(Path("j/Tri.be3")) + "\r\n");
  RemoveTree(Path("j/Tri.be4"));
  // A second task of the catalogue, without a validator of its own.
  std::string catalogue = ReadFile(Path("j/verseny.dat"));
  WriteFile(Path("j/verseny.dat"),
            "2" + catalogue.substr(1) + "Other\r\n1\r\n2\r\n1\r\n5 5\r\n");
  ProgramRun refused = Run("check_inputs.sh", {"j"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output,
            "Tri.be2: line 1: a value with a leading zero\n"
            // Test 3 has 50 points: its last line is line 51.
            "Tri.be3: line 52: more follows the last point's line\n"
            "Tri.be4: does not exist\n"
            "Other: no input validator j/Other.input beside Other.exe: 2 test inputs not "
            "checked\n"
            "2 tasks: 3 test inputs checked, 2 refused, 3 not checked\n");
  EXPECT_EQ(refused.errors, "");
}

// MIN..MAX sizes grow evenly: here each test doubles the one before.
TEST_F(Tools, SizesGrowFromTheLeastToTheMost) {
  ProgramRun run = Run("make_contest.sh", {"judge", "j", "--tests", "5", "--sizes", "3..48",
                                           "--kinds", "random"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const char* expected[] = {"3", "6", "12", "24", "48"};
  for (int k = 0; k < 5; k++) {
    std::string input = ReadFile(Path("j/HAROM.be" + std::to_string(k + 1)));
    EXPECT_EQ(input.substr(0, input.find(' ')), expected[k]) << k + 1;
  }
}

}  // namespace
