#include "tests/kvalor/kvalor_fixture.h"

#include <sys/stat.h>

#include "tests/support/checker_launch.h"

std::string Entry(const std::string& name, const std::string& limit, int tests, int items) {
  std::vector<std::string> lines = {name, limit, std::to_string(tests), std::to_string(items)};
  std::string row;
  for (int t = 0; t < tests; t++) row += " 1";
  for (int r = 0; r < items; r++) lines.push_back(row);
  return Crlf(lines);
}

void ContestTest::SetUp() {
  root_ = MakeTempDir();
  judge_ = root_ + "/judge";
  work_ = root_ + "/work";
  ASSERT_EQ(mkdir(judge_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
  InstallAs("TASK.exe");
  WriteFile(Work("TASK.exe"), "contestant program");
}

void ContestTest::TearDown() { RemoveTree(root_); }

void ContestTest::WriteCatalogue(const std::string& bytes) {
  WriteFile(Judge("verseny.dat"), bytes);
}

void ContestTest::WriteSingleTask(const std::string& task, const std::string& limit,
                                  int tests, int items) {
  WriteCatalogue("1\r\n" + Entry(task, limit, tests, items));
}

void ContestTest::AddTest(const std::string& task, int number, int32_t ticks,
                          int32_t status) {
  std::string id = TestIdOf(number);
  WriteFile(Judge(task + ".be" + id), "in" + id + "\r\n");
  WriteFile(Judge(task + ".ki" + id), "ref" + id + "\r\n");
  WriteFile(Work(task + ".ki" + id), "out" + id + "\r\n");
  WriteFile(Work(task + ".st" + id), TimeBytes(ticks, status));
}

void ContestTest::AddTests(const std::string& task, int count) {
  for (int t = 1; t <= count; t++) AddTest(task, t);
}

void ContestTest::WriteScript(const std::vector<std::string>& lines) {
  WriteFile(Work("verdicts.txt"), Crlf(lines));
}

void ContestTest::InstallAs(const std::string& fileName) {
  InstallChecker(CheckerUnderTest("KV_TEST_CHECKER_EXE", FIXED_VERDICT_CHECKER_PATH),
                 judge_, fileName);
}

ChildResult ContestTest::Run(const std::string& fileName) {
  return RunInstalledChecker(judge_, fileName, work_);
}

std::string ContestTest::Grades(const std::string& task) const {
  std::string path = Work(task + ".grd");
  return FileExists(path) ? ReadFile(path) : std::string("<missing>");
}

void ExpectFinished(const ChildResult& run, const std::string& console) {
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << Escape(run.output);
  EXPECT_EQ(Escape(run.output), Escape(console));
}

void ExpectFatal(const ChildResult& run, int number, const std::string& before) {
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, number) << Escape(run.output);
  std::string head = before + "Runtime error " + std::to_string(number) + " at $";
  EXPECT_EQ(Escape(run.output.substr(0, head.size())), Escape(head));
}
