// The hull checker end to end: a judge directory with the checker as
// BUROK.exe and a catalogue entry of two items, a contestant's directory,
// and the grade file of both items; then one table of answers through
// every door to another judging system, whose runs are of one item: the
// whole answer. Under a wrapper (KV_WRAPPER=wine) the programs named by
// KV_HULL_CHECKER_EXE, KV_HULL_KATTIS_EXE, KV_HULL_TESTLIB_EXE, KV_HULL_EJUDGE_EXE
// and KV_HULL_CMS_EXE are run instead: the Windows build, to the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hull/hull_verdicts.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

namespace {

const std::string kSquare = Points({"0 0", "4 0", "4 4", "0 4", "2 2", "2 0", "4 4"});

struct E2eCase {
  const char* name;
  std::string input, output;
  std::string count, list;
  int ticks = 1;
  bool noOutput = false;
};

// A contest of the cases under a limit of 1 second (18.2 ticks); its grade
// file as the checker leaves it, its standard error.
ProgramRun JudgeContest(const std::vector<E2eCase>& cases, std::string& grades) {
  const std::string root = MakeTempDir();
  const std::string judge = root + "/judge", work = root + "/work";
  RunProgram({"mkdir", judge, work}, root);
  std::string points;
  for (size_t i = 0; i < cases.size(); i++) points += " 1";
  WriteFile(judge + "/verseny.dat",
            Crlf({"1", "BUROK", "1.0", std::to_string(cases.size()), "2", points, points}));
  WriteFile(work + "/BUROK.exe", "contestant program");
  for (size_t i = 0; i < cases.size(); i++) {
    const std::string id = TestIdOf(static_cast<int>(i) + 1);
    WriteFile(judge + "/BUROK.be" + id, cases[i].input);
    WriteFile(judge + "/BUROK.ki" + id, "1\r\n1\r\n");
    if (!cases[i].noOutput) WriteFile(work + "/BUROK.ki" + id, cases[i].output);
    WriteFile(work + "/BUROK.st" + id, TimeBytes(cases[i].ticks, 0));
  }
  InstallChecker(CheckerUnderTest("KV_HULL_CHECKER_EXE", HULL_CHECKER_PATH), judge, "BUROK.exe");
  ProgramRun run = RunInstalledCheckerFull(judge, "BUROK.exe", work, {});
  grades = ReadFile(work + "/BUROK.grd");
  RemoveTree(root);
  return run;
}

std::string BigConvex() {
  // 2000 corners of a strictly convex polygon: the points (i, i^2) of a
  // parabola, and (0, 4000000) above them all.
  std::vector<std::string> pts;
  for (int i = -1000; i < 1000; i++) pts.push_back(std::to_string(i) + " " + std::to_string(i * i));
  return Points(pts);
}

std::string BigConvexAnswer() {
  std::string list;
  for (int i = 1; i <= 2000; i++) list += std::to_string(i) + (i < 2000 ? " " : "\r\n");
  return "2000\r\n" + list;
}

TEST(HullEndToEnd, TheGradeFileHoldsBothItems) {
  const std::vector<E2eCase> cases = {
      {"right", kSquare, "4\r\n1 2 3 4\r\n", kRight, kRight},
      {"right count, clockwise", kSquare, "4\r\n4 3 2 1\r\n", kRight, kClockwise},
      {"a corner missing", kSquare, "3\r\n1 2 3\r\n", kWrongCount, kPointOutside},
      {"an edge's midpoint", kSquare, "5\r\n1 6 2 3 4\r\n", kWrongCount, kExtra},
      {"not a number", kSquare, "four", kBadForm, kBadForm},
      {"empty", kSquare, "", kWrongCount, kBadHullCount},
      {"a line", Points({"0 0", "5 5", "2 2"}), "2\r\n2 1\r\n", kRight, kRight},
      {"all equal", Points({"7 7", "7 7"}), "1\r\n2\r\n", kRight, kRight},
      {"2000 corners", BigConvex(), BigConvexAnswer(), kRight, kRight},
      {"no points", "0\r\n", "1\r\n1\r\n", kBadPoints, kBadPoints},
      // A test the framework does not hand to the check carries its verdict
      // in item 1 alone; item 2 stays empty.
      {"over time", kSquare, "4\r\n1 2 3 4\r\n", "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s", "", 40},
      {"no output", kSquare, "", "HIBA: Nincs output \xE1llom\xE1ny", "", 1, true},
  };
  std::string grades;
  const ProgramRun run = JudgeContest(cases, grades);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  std::vector<GradeTest> expected;
  for (const E2eCase& c : cases)
    expected.push_back({{{c.count == kRight ? 1 : 0, c.count}, {c.list == kRight ? 1 : 0, c.list}},
                        c.ticks});
  EXPECT_EQ(Escape(grades), Escape(GradesOf(expected)));
  // Standard error: a line for every test whose first item is not right,
  // the verdict in UTF-8 and the witness.
  EXPECT_NE(run.errors.find("test 3 (3): HIBA: rossz a cs\xC3\xBA" "csok sz\xC3\xA1ma! -- h = 3, the hull "
                            "has 4 corners; point 4 (0, 4) lies outside"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find("test 1 (1)"), std::string::npos);
}

// How a door hands over the whole answer's verdict.
enum DoorKind { kDoorRight, kDoorWrong, kDoorFormat, kDoorTestFault };

struct DoorCase {
  const char* name;
  std::string input, output;
  DoorKind kind;
};

TEST(HullEndToEnd, EveryDoorJudgesTheWholeAnswer) {
  const std::vector<DoorCase> cases = {
      {"right", kSquare, "4\r\n3 4 1 2\r\n", kDoorRight},
      {"clockwise", kSquare, "4\r\n1 4 3 2\r\n", kDoorWrong},
      {"a corner missing", kSquare, "3\r\n1 2 3\r\n", kDoorWrong},
      {"right list, count beyond n", kSquare, "9\r\n1 2 3 4\r\n", kDoorWrong},
      {"not a number", kSquare, "x", kDoorFormat},
      {"no points", "0\r\n", "1\r\n1\r\n", kDoorTestFault},
      {"a malformed test", "3\r\n0 0\r\n1 x\r\n2 2\r\n", "1\r\n1\r\n", kDoorTestFault},
  };
  const std::string root = MakeTempDir();
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(root + "/test.in", c.input);
    WriteFile(root + "/test.ans", "1\r\n1\r\n");
    WriteFile(root + "/team.out", c.output);
    RunProgram({"rm", "-rf", root + "/feedback"}, root);
    RunProgram({"mkdir", root + "/feedback"}, root);
    const int kattis[] = {42, 43, 43, 1};
    const int testlib[] = {0, 1, 2, 3};
    const int ejudge[] = {0, 5, 4, 6};
    ProgramRun run = RunProgramFull(
        WrappedCommand(CheckerUnderTest("KV_HULL_KATTIS_EXE", HULL_KATTIS_PATH),
                       {"test.in", "test.ans", "feedback"}),
        root, c.output);
    EXPECT_EQ(run.status, kattis[c.kind]) << "kattis";
    run = RunProgramFull(WrappedCommand(CheckerUnderTest("KV_HULL_TESTLIB_EXE", HULL_TESTLIB_PATH),
                                        {"test.in", "team.out", "test.ans"}),
                         root, "");
    EXPECT_EQ(run.status, testlib[c.kind]) << "testlib " << run.errors;
    run = RunProgramFull(WrappedCommand(CheckerUnderTest("KV_HULL_EJUDGE_EXE", HULL_EJUDGE_PATH),
                                        {"test.in", "team.out", "test.ans"}),
                         root, "");
    EXPECT_EQ(run.status, ejudge[c.kind]) << "ejudge " << run.errors;
    run = RunProgramFull(WrappedCommand(CheckerUnderTest("KV_HULL_CMS_EXE", HULL_CMS_PATH),
                                        {"test.in", "test.ans", "team.out"}),
                         root, "");
    if (c.kind == kDoorTestFault) {
      EXPECT_EQ(run.status, 1) << "cms";
    } else {
      EXPECT_EQ(run.status, 0) << "cms";
      EXPECT_EQ(run.output, c.kind == kDoorRight ? "1.0\r\n" : "0.0\r\n") << "cms";
    }
    // The witness reaches the jury: the list's fault, in the check's words.
    const std::string judged = ReadFile(root + "/feedback/judgemessage.txt");
    if (c.kind == kDoorWrong) {
      EXPECT_NE(judged.find("; "), std::string::npos) << judged;
    }
  }
  RemoveTree(root);
}

}  // namespace
