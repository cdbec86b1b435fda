// The contestant-program check, the grade file and the end of the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/kvalor/kvalor_fixture.h"
#include "tests/support/checker_launch.h"
#include "textio/platform.h"

namespace {

class GradesTest : public ContestTest {};

// The three sections for one item and three tests: results 1, 0, 1; the
// second test over the limit in a failed run, so its time is 999.
TEST_F(GradesTest, ResultsVerdictsAndTimes) {
  WriteSingleTask("TASK", "1", 3, 1);
  AddTest("TASK", 1, 12, 0);
  AddTest("TASK", 2, 19, -1);
  AddTest("TASK", 3, 3, 0);
  ChildResult run = Run();
  ExpectFinished(run);
  EXPECT_EQ(Escape(Grades()),
            Escape("  1  0  1\r\n"
                   " 1.1 HELYES\r\n"
                   " 2.1 HIBA: Id\xF5limit t\xFAll\xE9p\xE9s\r\n"
                   " 3.1 HELYES\r\n"
                   "12 999 3 \r\n"));
}

// Results wider than their field are written whole; verdict lines go test
// by test, item by item within a test.
TEST_F(GradesTest, SeveralItemsAndWideResults) {
  WriteSingleTask("TASK", "5", 2, 2);
  AddTests("TASK", 2);
  WriteScript({"1 1 1234 a", "1 2 -5 b", "2 1 -100 c", "2 2 99 d"});
  ChildResult run = Run();
  ExpectFinished(run);
  EXPECT_EQ(Escape(Grades()),
            Escape(Crlf({"1234-100", " -5 99", " 1.1 a", " 1.2 b", " 2.1 c", " 2.2 d", "1 1 "})));
}

// A contestant's program that is no regular file, or that another program
// holds open for writing, is missing: the run finishes at once, judging
// nothing. (A read-only program is there: it is only opened for reading.)
TEST_F(GradesTest, UnusableProgramFinishesAtOnce) {
  const char* setups[] = {"missing", "a link to a directory", "held open", "a directory"};
  for (const char* setup : setups) {
    SCOPED_TRACE(setup);
    std::string how = setup;
    if (how == "held open" && UnderWrapper()) continue;
    WriteSingleTask("TASK", "5", 3, 2);
    AddTests("TASK", 3);
    RemoveTree(Work("TASK.exe"));
    RemoveTree(Work("TASK.grd"));
    PlatformHandle held = kNoHandle;
    if (how == "a link to a directory") {
      ASSERT_EQ(symlink(root_.c_str(), Work("TASK.exe").c_str()), 0);
    } else if (how == "held open") {
      WriteFile(Work("TASK.exe"), "program");
      uint32_t code = 0;
      held = PlatformOpen(Work("TASK.exe").c_str(), kAccessReadWrite, kOpenExisting, &code);
      ASSERT_NE(held, kNoHandle) << code;
    } else if (how == "a directory") {
      ASSERT_EQ(mkdir(Work("TASK.exe").c_str(), 0755), 0);
    }
    ChildResult run = Run();
    PlatformClose(held);
    ExpectFinished(run);
    EXPECT_EQ(Escape(Grades()),
              Escape(Crlf({"  0  0  0", "  0  0  0", " 1.1 " + kNoProgram, " 1.2 ", " 2.1 ",
                           " 2.2 ", " 3.1 ", " 3.2 ", "-1 -1 -1 "})));
  }
}

// The program check happens even when nothing is to be judged.
TEST_F(GradesTest, MissingProgramWithoutTests) {
  WriteSingleTask("OTHER", "5", 3, 1);
  RemoveTree(Work("TASK.exe"));
  ChildResult run = Run();
  ExpectFinished(run);
  EXPECT_EQ(Escape(Grades()), Escape("\r\n"));
}

TEST_F(GradesTest, EarlierGradeFileIsReplaced) {
  WriteSingleTask("TASK", "5", 1, 1);
  AddTests("TASK", 1);
  WriteFile(Work("TASK.grd"), std::string(1000, 'x'));
  ChildResult run = Run();
  ExpectFinished(run);
  EXPECT_EQ(Escape(Grades()), Escape(Crlf({"  1", " 1.1 HELYES", "1 "})));
}

// A grade file that cannot be created ends the run with the open's number.
TEST_F(GradesTest, GradeFileThatCannotBeCreated) {
  WriteSingleTask("TASK", "5", 1, 1);
  AddTests("TASK", 1);
  ASSERT_EQ(mkdir(Work("TASK.grd").c_str(), 0755), 0);
  ExpectFatal(Run(), 5);
  // A directory is left where the emulator's renames would follow a link;
  // elsewhere it is moved aside, so that nothing stands at the name.
  if (UnderWrapper()) {
    RemoveTree(Work("TASK.grd"));
    return;
  }
  EXPECT_FALSE(FileExists(Work("TASK.grd")));
  EXPECT_EQ(RunProgram({"sh", "-c", "ls -d TASK.grd.refused-*"}, Work("")).output.substr(0, 16),
            "TASK.grd.refused");
  RunProgram({"sh", "-c", "rm -rf TASK.grd.refused-*"}, Work(""));

  // Held open by another: the run cannot replace it, and moves it aside as
  // it ends, unchanged.
  WriteFile(Work("TASK.grd"), "earlier");
  uint32_t code = 0;
  PlatformHandle held =
      PlatformOpen(Work("TASK.grd").c_str(), kAccessRead, kOpenExisting, &code);
  ASSERT_NE(held, kNoHandle) << code;
  ChildResult run = Run();
  PlatformClose(held);
  ExpectFatal(run, 5);
  EXPECT_FALSE(FileExists(Work("TASK.grd")));
  EXPECT_EQ(RunProgram({"sh", "-c", "cat TASK.grd.refused-*"}, Work("")).output, "earlier");
}

// Console lines of the test cycle come before a fatal report of the grade
// file, in the order written.
TEST_F(GradesTest, ConsoleLinesPrecedeFatalReport) {
  WriteSingleTask("TASK", "5", 1, 1);
  AddTests("TASK", 1);
  RemoveTree(Judge("TASK.be1"));
  ASSERT_EQ(mkdir(Work("TASK.grd").c_str(), 0755), 0);
  ExpectFatal(Run(), 5, "Kvalor error:Test input not found\r\n");
}

// A checker whose main program returns instead of finishing still gets its
// grade file written, and the run ends with status 0.
TEST_F(GradesTest, ReturningMainProgramIsFinished) {
  WriteSingleTask("TASK", "5", 2, 1);
  AddTests("TASK", 2);
  WriteScript({"0 0 0 @return", "2 1 3 late"});
  ChildResult run = Run();
  ExpectFinished(run);
  EXPECT_EQ(Escape(Grades()), Escape(Crlf({"  1  3", " 1.1 HELYES", " 2.1 late", "1 1 "})));
}

}  // namespace
