// The framework's behaviour is every task's: one table of contest layouts
// (the time file, the contestant's output and program, the judge's files,
// a malformed test input), each run through the checker of every task the
// build registers, with the task's own sample as the sound test. What the
// framework decides (its verdicts of item 1, the grade file's time, a fatal
// report) must come out the same whichever task's check stands behind it.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kvalor/verdict.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

namespace {

struct TaskUnderTest {
  std::string Name, Checker;
  int Items;
  std::string Input, Answer;
};

// KV_EVERY_TASK: "NAME|CHECKER|ITEMS|INPUT|ANSWER" entries, comma-separated.
std::vector<TaskUnderTest> RegisteredTasks() {
  std::vector<TaskUnderTest> tasks;
  std::stringstream all(KV_EVERY_TASK);
  std::string entry;
  while (std::getline(all, entry, ',')) {
    std::stringstream fields(entry);
    std::vector<std::string> f;
    std::string field;
    while (std::getline(fields, field, '|')) f.push_back(field);
    if (f.size() != 5) continue;
    tasks.push_back({f[0], f[1], std::stoi(f[2]), f[3], f[4]});
  }
  return tasks;
}

// A contest of one test: the task's sample and its answer, a program file,
// a time file of one tick and status 0, the checker installed as TRI.exe.
struct Layout {
  std::string Root, Judge, Work;
};

Layout LayOut(const TaskUnderTest& task) {
  Layout l;
  l.Root = MakeTempDir();
  l.Judge = l.Root + "/judge";
  l.Work = l.Root + "/work";
  mkdir(l.Judge.c_str(), 0755);
  mkdir(l.Work.c_str(), 0755);
  std::vector<std::string> catalogue = {"1", "TRI", "1.0", "1", std::to_string(task.Items)};
  for (int i = 0; i < task.Items; i++) catalogue.push_back("1");
  WriteFile(l.Judge + "/verseny.dat", Crlf(catalogue));
  WriteFile(l.Judge + "/TRI.be1", ReadFile(task.Input));
  WriteFile(l.Judge + "/TRI.ki1", ReadFile(task.Answer));
  // KV_<NAME>_CHECKER_EXE, when set, names another build of the task's
  // checker (the Windows one, under KV_WRAPPER).
  std::string variable = "KV_" + task.Name + "_CHECKER_EXE";
  for (char& ch : variable) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  InstallChecker(CheckerUnderTest(variable.c_str(), task.Checker), l.Judge, "TRI.exe");
  WriteFile(l.Work + "/TRI.exe", "");
  WriteFile(l.Work + "/TRI.ki1", ReadFile(task.Answer));
  WriteFile(l.Work + "/TRI.st1", TimeBytes(1, 0));
  return l;
}

// The grade file's lines without their CR LF.
std::vector<std::string> GradeLines(const std::string& grades) {
  std::vector<std::string> lines;
  std::stringstream in(grades);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The verdict of item `item` of the one test: its line " 1 TEXT" (one
// item) or " 1.ITEM TEXT".
std::string VerdictOf(const std::vector<std::string>& lines, int items, int item) {
  size_t at = static_cast<size_t>(items + item - 1);
  if (at >= lines.size()) return "<none>";
  const std::string& line = lines[at];
  size_t label = line.find_first_not_of(' ');
  size_t space = line.find(' ', label);
  return space == std::string::npos ? "" : line.substr(space + 1);
}

struct Case {
  const char* Name;
  std::function<void(const Layout&)> Break;
  // The run's end: exit status, and for a fatal report its first bytes.
  int Status;
  const char* Report;
  // The framework's verdict of item 1, or nullptr: every item "HELYES".
  const char* Verdict;
  const char* Time;  // the grade file's time of the test
  // Under the emulator the Windows checker is shown only the file a
  // symbolic link leads to (docs/windows.md): a linked output is read there.
  bool NativeOnly = false;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"SoundAnswer", [](const Layout&) {}, 0, nullptr, nullptr, "1"},
      {"NoTimeFile", [](const Layout& l) { unlink((l.Work + "/TRI.st1").c_str()); }, 0, nullptr,
       kFrameworkVerdicts[kVerdictTimeFile].Text, "-1"},
      {"OverTheLimit",
       [](const Layout& l) { WriteFile(l.Work + "/TRI.st1", TimeBytes(100, 0)); }, 0, nullptr,
       kFrameworkVerdicts[kVerdictOverTime].Text, "100"},
      // A failed run's output is judged all the same; its time is the
      // failed run's mark.
      {"FailedRun", [](const Layout& l) { WriteFile(l.Work + "/TRI.st1", TimeBytes(1, -2)); }, 0,
       nullptr, nullptr, "999"},
      {"NoOutput", [](const Layout& l) { unlink((l.Work + "/TRI.ki1").c_str()); }, 0, nullptr,
       kFrameworkVerdicts[kVerdictNoOutput].Text, "1"},
      // A link to the reference output is never read.
      {"OutputALink",
       [](const Layout& l) {
         unlink((l.Work + "/TRI.ki1").c_str());
         ASSERT_EQ(symlink((l.Judge + "/TRI.ki1").c_str(), (l.Work + "/TRI.ki1").c_str()), 0);
       },
       0, nullptr, kFrameworkVerdicts[kVerdictNoOutput].Text, "1", true},
      // A FIFO is never opened for reading, so the run cannot block on it.
      {"OutputAFifo",
       [](const Layout& l) {
         unlink((l.Work + "/TRI.ki1").c_str());
         ASSERT_EQ(mkfifo((l.Work + "/TRI.ki1").c_str(), 0644), 0);
       },
       0, nullptr, kFrameworkVerdicts[kVerdictNoOutput].Text, "1"},
      {"OutputTooLarge",
       [](const Layout& l) { ASSERT_EQ(truncate((l.Work + "/TRI.ki1").c_str(), (64 << 20) + 1), 0); },
       0, nullptr, kFrameworkVerdicts[kVerdictTooLarge].Text, "1"},
      {"NoProgram", [](const Layout& l) { unlink((l.Work + "/TRI.exe").c_str()); }, 0, nullptr,
       kFrameworkVerdicts[kVerdictNoProgram].Text, nullptr},
      {"NoTestInput", [](const Layout& l) { unlink((l.Judge + "/TRI.be1").c_str()); }, 0, nullptr,
       kFrameworkVerdicts[kVerdictNoInput].Text, "1"},
      {"NoReferenceOutput", [](const Layout& l) { unlink((l.Judge + "/TRI.ki1").c_str()); }, 0,
       nullptr, kFrameworkVerdicts[kVerdictNoExpected].Text, "1"},
      // A malformed value of the test input ends the run with the reader's
      // error number and the fatal report; no grade file.
      {"MalformedTestInput", [](const Layout& l) { WriteFile(l.Judge + "/TRI.be1", "x\r\n"); }, 106,
       "Runtime error 106 at ", nullptr, nullptr},
  };
  return cases;
}

struct Param {
  TaskUnderTest Task;
  size_t Row;
};

void PrintTo(const Param& p, std::ostream* os) { *os << p.Task.Name << " " << Cases()[p.Row].Name; }

class EveryTask : public ::testing::TestWithParam<Param> {};

TEST_P(EveryTask, TheFrameworkDecidesAsForEveryTask) {
  const TaskUnderTest& task = GetParam().Task;
  const Case& c = Cases()[GetParam().Row];
  if (c.NativeOnly && UnderWrapper())
    GTEST_SKIP() << "the emulator follows a symbolic link and shows the checker its file";
  Layout l = LayOut(task);
  c.Break(l);
  ChildResult run = RunInstalledChecker(l.Judge, "TRI.exe", l.Work);
  ASSERT_TRUE(run.exited) << task.Name;
  EXPECT_EQ(run.status, c.Status) << task.Name << ": " << run.output;
  if (c.Report != nullptr) {
    EXPECT_EQ(run.output.compare(0, strlen(c.Report), c.Report), 0) << run.output;
    EXPECT_FALSE(FileExists(l.Work + "/TRI.grd"));
    RemoveTree(l.Root);
    return;
  }
  ASSERT_TRUE(FileExists(l.Work + "/TRI.grd")) << task.Name << ": " << run.output;
  std::vector<std::string> lines = GradeLines(ReadFile(l.Work + "/TRI.grd"));
  // Item lines, then a verdict line per item, then the time line.
  ASSERT_EQ(lines.size(), static_cast<size_t>(2 * task.Items + 1)) << ReadFile(l.Work + "/TRI.grd");
  if (c.Verdict == nullptr) {
    for (int item = 1; item <= task.Items; item++) {
      EXPECT_EQ(VerdictOf(lines, task.Items, item), "HELYES") << task.Name << " item " << item;
      EXPECT_EQ(lines[static_cast<size_t>(item - 1)], "  1") << task.Name << " item " << item;
    }
  } else {
    EXPECT_EQ(VerdictOf(lines, task.Items, 1), c.Verdict) << task.Name;
    EXPECT_EQ(lines[0], "  0") << task.Name;
  }
  if (c.Time != nullptr) {
    EXPECT_EQ(lines.back(), std::string(c.Time) + " ") << task.Name;
  }
  RemoveTree(l.Root);
}

std::vector<Param> AllParams() {
  std::vector<Param> params;
  for (const TaskUnderTest& task : RegisteredTasks())
    for (size_t row = 0; row < Cases().size(); row++) params.push_back({task, row});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryTask, ::testing::ValuesIn(AllParams()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return info.param.Task.Name + "_" + Cases()[info.param.Row].Name;
                         });

// Every task of the build is in the table: a task registered without its
// checker or sample would drop out of it silently.
TEST(EveryTaskList, HoldsEveryRegisteredTask) {
  std::vector<TaskUnderTest> tasks = RegisteredTasks();
  ASSERT_FALSE(tasks.empty());
  for (const TaskUnderTest& task : tasks) {
    EXPECT_TRUE(FileExists(task.Checker)) << task.Name;
    EXPECT_TRUE(FileExists(task.Input)) << task.Name;
    EXPECT_TRUE(FileExists(task.Answer)) << task.Name;
    EXPECT_GE(task.Items, 1) << task.Name;
  }
}

}  // namespace
