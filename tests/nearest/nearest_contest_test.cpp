// A contest of the nearest-point task made and judged by the task-free tools from its task.conf:
// make_contest.sh lays out the judge directory (the generator's tests, the reference solver's
// answers, a catalogue entry of two items, the task's checker, view program and type beside the
// tests, and its validator, which check_inputs.sh runs on every test), kvcontest builds, runs,
// judges and scores two contestants' sources, and both exports make the task for CMS and for
// Kattis/DOMjudge with the task's own doors, statement and sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/escape.h"

namespace {

std::string ToolsDir() {
  std::string kvcontest = KVCONTEST_PATH;
  return kvcontest.substr(0, kvcontest.rfind('/'));
}

// Sandboxed where the runner has a sandbox, as the tools' own contest test runs it.
std::vector<std::string> SandboxOptions() {
  ProgramRun help = RunProgramFull({ToolsDir() + "/kvrun", "--help"}, "/", "");
  if (help.output.find("--no-sandbox") == std::string::npos) return {"--no-sandbox"};
  return {};
}

TEST(NearestContest, MadeFromTaskConfAndJudgedByKvcontest) {
  std::string root = MakeTempDir(), judge = root + "/judge";
  ProgramRun made = RunProgramFull(
      {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", MAKE_CONTEST_PATH, "judge", judge, "--type",
       "nearest", "--tests", "4", "--sizes", "3,40,1,200", "--kinds", "ties,ties,far,far",
       "--checker", NEAREST_CHECKER_PATH, "--validator", NEAREST_INPUT_PATH},
      root, "");
  ASSERT_TRUE(made.exited && made.status == 0) << made.errors;
  // Every test input sound by the task's validator, installed beside the checker.
  ProgramRun checked = RunProgramFull(
      {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", CHECK_INPUTS_PATH, judge}, root, "");
  EXPECT_EQ(checked.status, 0) << checked.output << checked.errors;
  EXPECT_NE(checked.output.find("4 test inputs checked, 0 refused"), std::string::npos)
      << checked.output;
  EXPECT_EQ(Escape(ReadFile(judge + "/verseny.dat")),
            Escape(Crlf({"1", "KOZEL", "1.0", "4", "2", "5 5 5 5", "5 5 5 5"})));
  EXPECT_EQ(Escape(ReadFile(judge + "/KOZEL.task")), Escape("nearest\r\n"));
  EXPECT_EQ(ReadFile(judge + "/KOZEL.view"), ReadFile(NEAREST_VIEW_PATH));
  EXPECT_EQ(ReadFile(judge + "/KOZEL.exe"), ReadFile(NEAREST_CHECKER_PATH));
  for (const char* id : {"1", "2", "3", "4"}) {
    ChildResult again = RunProgram({SOLVE_NEAREST_PATH, judge + "/KOZEL.be" + id}, root);
    EXPECT_EQ(Escape(ReadFile(judge + "/KOZEL.ki" + id)), Escape(again.output)) << id;
  }

  // anna: the reference solver's source; bela: the task's wrong example, which compares squared
  // distances as signed numbers: right on the ties tests (all of them small) and on the far test
  // of one point, wrong in both items on the far test of 200 points, where a point at a squared
  // distance past 2^63 (of every point, about one in five lies there) turns negative and
  // seems nearest.
  std::string anna = root + "/contestants/anna", bela = root + "/contestants/bela";
  RunProgram({"mkdir", "-p", anna, bela}, root);
  WriteFile(anna + "/KOZEL.cpp", ReadFile(SOLVE_NEAREST_SOURCE));
  WriteFile(bela + "/KOZEL.cpp", ReadFile(WRONG_EXAMPLE_SOURCE));
  std::vector<std::string> argv = {KVCONTEST_PATH, judge, root + "/contestants"};
  for (const std::string& option : SandboxOptions()) argv.push_back(option);
  ProgramRun judged = RunProgramFull(argv, root, "");
  ASSERT_TRUE(judged.exited) << judged.errors;
  EXPECT_EQ(judged.status, 0) << judged.errors;
  std::string r = kNearestRight, w = kNearestNotNearest;
  std::string annaGrades = ReadFile(anna + "/KOZEL.grd"), belaGrades = ReadFile(bela + "/KOZEL.grd");
  // The times vary: the grade files without their last line.
  auto withoutTimes = [](const std::string& g) { return g.substr(0, g.rfind("\r\n", g.size() - 3) + 2); };
  auto expected = [](const std::vector<GradeTest>& tests) {
    std::string g = GradesOf(tests);
    return g.substr(0, g.rfind("\r\n", g.size() - 3) + 2);
  };
  EXPECT_EQ(Escape(withoutTimes(annaGrades)),
            Escape(expected(std::vector<GradeTest>(4, {{{1, r}, {1, r}}, 0}))));
  EXPECT_EQ(Escape(withoutTimes(belaGrades)),
            Escape(expected({{{{1, r}, {1, r}}, 0}, {{{1, r}, {1, r}}, 0}, {{{1, r}, {1, r}}, 0},
                             {{{0, w}, {0, w}}, 0}})));
  std::string csv = ReadFile(root + "/contestants.kvcontest/results.csv");
  EXPECT_NE(csv.find("bela,3,2,5,5,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("bela,4,1,0,5,0,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("bela,total,,30,40,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("anna,total,,40,40,"), std::string::npos) << csv;

  // The CMS export of the judge directory: the task's own CMS door as its checker, scoring the
  // exported tests as the door judges them (item 1).
  ProgramRun exported = RunProgramFull({"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash",
                                        EXPORT_CMS_PATH, "--checker", NEAREST_CMS_PATH, judge,
                                        root + "/cms"},
                                       root, "");
  ASSERT_TRUE(exported.exited && exported.status == 0) << exported.errors;
  std::string task = root + "/cms/kozel";
  EXPECT_EQ(ReadFile(task + "/check/checker"), ReadFile(NEAREST_CMS_PATH));
  EXPECT_NE(ReadFile(task + "/task.yaml").find("n_input: 4"), std::string::npos);
  ProgramRun scored = RunProgramFull({task + "/check/checker", task + "/input/input2.txt",
                                      task + "/output/output2.txt", task + "/output/output2.txt"},
                                     root, "");
  EXPECT_EQ(scored.output, "1.0\r\n") << scored.errors;

  // The Kattis package: the task's statement and sample, and its output validator built from
  // the package alone, judging the sample's answer.
  ProgramRun package = RunProgramFull(
      {"env", "KV_TOOLS_DIR=" + ToolsDir(), "bash", EXPORT_KATTIS_PATH, "--examples", judge,
       root + "/kattis"},
      root, "");
  ASSERT_TRUE(package.exited && package.status == 0) << package.errors;
  std::string pkg = root + "/kattis/kozel";
  EXPECT_EQ(ReadFile(pkg + "/data/sample/01.in"), ReadFile(SAMPLE_IN));
  EXPECT_EQ(ReadFile(pkg + "/data/sample/01.ans"), ReadFile(SAMPLE_ANS));
  EXPECT_NE(ReadFile(pkg + "/problem_statement/problem.en.tex").find("the one of the least number"),
            std::string::npos);
  for (const char* kind : {"accepted", "wrong_answer", "time_limit_exceeded", "run_time_error"}) {
    ChildResult listed = RunProgram({"ls", pkg + "/submissions/" + kind}, root);
    EXPECT_TRUE(listed.exited && listed.status == 0 && !listed.output.empty()) << kind;
  }
  std::string validator = pkg + "/output_validators/nearest_validator";
  ProgramRun built = RunProgramFull({"sh", validator + "/build"}, root, "");
  ASSERT_TRUE(built.exited && built.status == 0) << built.errors;
  RunProgram({"mkdir", root + "/feedback"}, root);
  ProgramRun judgedSample = RunProgramFull({validator + "/run", pkg + "/data/sample/01.in",
                                            pkg + "/data/sample/01.ans", root + "/feedback"},
                                           root, "2\n");
  EXPECT_EQ(judgedSample.status, 42) << ReadFile(root + "/feedback/judgemessage.txt");
  RemoveTree(root);
}

}  // namespace
