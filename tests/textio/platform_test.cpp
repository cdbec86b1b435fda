// The POSIX backend as a whole process sees it: the program path by every
// way of starting a program, fatal reports that repeat from run to run, and
// start-up with a closed standard output.
#include "textio/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/textio/textio_test_support.h"
#include "textio/textio.h"

namespace {

const std::string kProbe = PROGRAM_PATH_PROBE;

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? buffer : path;
}

class ProgramPathTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = RealPath(MakeTempDir()); }
  void TearDown() override { RemoveTree(dir_); }

  // The probe's one line: its program path.
  static std::string PathPrinted(const std::string& argv0, const std::string& cwd) {
    ChildResult r = RunProgram({argv0}, cwd);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << Escape(r.output);
    EXPECT_GE(r.output.size(), 2u);
    EXPECT_EQ(r.output.substr(r.output.size() - 2), "\r\n");
    return r.output.substr(0, r.output.size() - 2);
  }
  std::string dir_;
};

// The C library's record of the processor against the compiler's own
// question to it: the same answer, so that the wide scans are taken exactly
// where the processor and the system allow them.
TEST(PlatformTest, WideVectorsWhereTheProcessorHasThem) {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  EXPECT_EQ(PlatformHasWideVectors(), __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_FALSE(PlatformHasWideVectors());
#endif
}

TEST_F(ProgramPathTest, AbsolutePathAsStarted) {
  EXPECT_EQ(PathPrinted(kProbe, dir_), kProbe);
}

TEST_F(ProgramPathTest, RelativePathIsMadeAbsoluteWithoutDotComponents) {
  ASSERT_EQ(symlink(kProbe.c_str(), (dir_ + "/TRI.exe").c_str()), 0);
  mkdir((dir_ + "/contestant").c_str(), 0755);
  EXPECT_EQ(PathPrinted("./TRI.exe", dir_), dir_ + "/TRI.exe");
  EXPECT_EQ(PathPrinted(".//./TRI.exe", dir_), dir_ + "/TRI.exe");
  // ".." stays: resolving it lexically could name another directory.
  EXPECT_EQ(PathPrinted("../TRI.exe", dir_ + "/contestant"), dir_ + "/contestant/../TRI.exe");
}

TEST_F(ProgramPathTest, SymbolicLinkIsNotResolved) {
  mkdir((dir_ + "/task").c_str(), 0755);
  std::string link = dir_ + "/task/TRI.exe";
  ASSERT_EQ(symlink(kProbe.c_str(), link.c_str()), 0);
  EXPECT_EQ(PathPrinted(link, dir_), link);
}

TEST_F(ProgramPathTest, NameWithoutSlashIsFoundAlongPath) {
  mkdir((dir_ + "/bin").c_str(), 0755);
  ASSERT_EQ(symlink(kProbe.c_str(), (dir_ + "/bin/TRI.exe").c_str()), 0);
  // A non-executable file of the same name earlier on PATH is passed over,
  // as the program loader passes it over.
  mkdir((dir_ + "/first").c_str(), 0755);
  WriteFile(dir_ + "/first/TRI.exe", "not a program");
  const char* old = getenv("PATH");
  std::string saved = old != nullptr ? old : "";
  setenv("PATH", (dir_ + "/first:" + dir_ + "/bin:/usr/bin:/bin").c_str(), 1);
  std::string printed = PathPrinted("TRI.exe", "/");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(printed, dir_ + "/bin/TRI.exe");
}

TEST_F(ProgramPathTest, LongPathIsCutAt255) {
  std::string deep = dir_;
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  std::string link = deep + "/TRI.exe";
  ASSERT_EQ(symlink(kProbe.c_str(), link.c_str()), 0);
  EXPECT_EQ(PathPrinted(link, dir_), link.substr(0, 255));
  // The whole length is told, so that a caller can refuse the cut path.
  ChildResult r = RunProgram({link, "length"}, dir_);
  EXPECT_EQ(r.output, std::to_string(link.size()) + "\r\n" + link.substr(0, 255) + "\r\n");
}

// Started with an argv[0] that names no file of the program (a bare name
// that is not on PATH), the path is the one the kernel ran; started from a
// descriptor with no such path either, it is unknown (-1), never a guess.
TEST_F(ProgramPathTest, OnlyAPathToTheRunningFileIsTaken) {
  WriteFile(dir_ + "/TRI.exe", "a planted file of the same name");
  auto run = [this](bool byDescriptor) {
    return RunInChild([this, byDescriptor] {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("PATH", "/usr/bin:/bin", 1);
      char name[] = "TRI.exe";
      char length[] = "length";
      char* argv[] = {name, length, nullptr};
      if (byDescriptor) {
        fexecve(open(kProbe.c_str(), O_RDONLY | O_CLOEXEC), argv, environ);
      } else {
        execv(kProbe.c_str(), argv);
      }
      _exit(127);
    });
  };
  EXPECT_EQ(run(false).output, std::to_string(kProbe.size()) + "\r\n" + kProbe + "\r\n");
  EXPECT_EQ(run(true).output, "-1\r\n\r\n");
}

// The files beside the program are opened from its directory as it was at
// start-up: started by a relative path, with the directory renamed after
// the start and another put under its name before the open, the probe still
// reads the file of its own directory. A missing name is file not found (2).
TEST_F(ProgramPathTest, FilesBesideTheProgramComeFromItsDirectoryAtStartUp) {
  mkdir((dir_ + "/judge").c_str(), 0755);
  mkdir((dir_ + "/work").c_str(), 0755);
  ASSERT_EQ(symlink(kProbe.c_str(), (dir_ + "/judge/TRI.exe").c_str()), 0);
  WriteFile(dir_ + "/judge/note", "the judge's\r\n");
  StartedProgram s = StartProgram({"../judge/TRI.exe", "beside", "note", "go"}, dir_ + "/work");
  ASSERT_GT(s.pid, 0);
  // The probe's start-up is over once it holds a descriptor of its
  // directory, which /proc shows.
  std::string fdDir = "/proc/" + std::to_string(s.pid) + "/fd";
  bool fixed = false;
  for (int look = 0; look < 1000 && !fixed; look++) {
    ChildResult ls = RunProgram({"sh", "-c", "ls -l " + fdDir + " 2>/dev/null"}, "/");
    fixed = ls.output.find(dir_ + "/judge\n") != std::string::npos;
    if (!fixed) usleep(10000);
  }
  ASSERT_TRUE(fixed) << "the probe never opened its directory";
  ASSERT_EQ(rename((dir_ + "/judge").c_str(), (dir_ + "/moved").c_str()), 0);
  mkdir((dir_ + "/judge").c_str(), 0755);
  WriteFile(dir_ + "/judge/note", "another's\r\n");
  WriteFile(dir_ + "/work/go", "");
  ChildResult r = WaitProgram(s);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Escape(r.output), Escape("the judge's\r\n"));

  r = RunProgram({"../moved/TRI.exe", "beside", "absent", "."}, dir_ + "/work");
  EXPECT_EQ(Escape(r.output), Escape("error 2\r\n"));
}

// A fresh process each run, with its own load address: the report's
// addresses are offsets in the executable, so they come out the same.
TEST(FatalReportRunsTest, ReportsRepeatFromRunToRun) {
  for (const char* mode : {"check106", "add215"}) {
    ChildResult first = RunProgram({kProbe, mode, "overflow"}, "/");
    ChildResult second = RunProgram({kProbe, mode, "overflow"}, "/");
    int number = std::string(mode) == "check106" ? 106 : 215;
    EXPECT_TRUE(first.exited);
    EXPECT_EQ(first.status, number);
    int calls = 0;
    EXPECT_TRUE(IsFatalReport(first.output, number, &calls)) << Escape(first.output);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(first.output, second.output);
  }
}

TEST(PlatformStartTest, ClosedStandardOutputIsNotReusedForFiles) {
  std::string dir = MakeTempDir();
  std::string path = dir + "/TRI.grd";
  ChildResult r = RunInChild([path] {
    close(1);
    StartTextFiles();
    TextFile grades;
    AssignText(grades, StrFromC(path.c_str()));
    OpenTextWrite(grades);
    WriteStr(grades, StrFromC("grades"), 0);
    WriteStr(StdOutput(), StrFromC("Kvalor error: console"), 0);
    EndLine(StdOutput());
    CloseText(grades);
    EndRun(static_cast<uint8_t>(TakeErrorNumber()));
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(path), "grades");
  RemoveTree(dir);
}

TEST(PlatformCodeTest, OffsetsAreRelativeToTheImageAndChainsStayInside) {
  // Two addresses in this executable keep their distance as offsets.
  const char* a = reinterpret_cast<const char*>(&PlatformCodeOffset);
  const char* b = reinterpret_cast<const char*>(&PlatformCallChain);
  EXPECT_EQ(static_cast<int64_t>(PlatformCodeOffset(b)) - PlatformCodeOffset(a), b - a);
  EXPECT_LT(PlatformCodeOffset(a), 0x10000000u);
  // An address not on the stack gives no chain at all.
  const void* chain[8];
  EXPECT_EQ(PlatformCallChain(a, chain, 8), 0);
}

}  // namespace
