// The nearest-point task's view program (nearest_view, made by its registration without a
// picture) and the results page, which asks it for the witnesses of a contestant's tests: the
// view program's answers for the page, its refusal to draw, and kvscore's page of a contest of
// the task with both items, a planted answer never read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/escape.h"

namespace {

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
  return n;
}

// q (0, 0); points 1 (3, 4) and 2 (-4, 3) at 25, point 3 (10, 10) at 200.
const std::string kTies = NearestInput(0, 0, {{3, 4}, {-4, 3}, {10, 10}});
const std::string kWitness = "n = 3; point 1 is the first nearest to q, at squared distance 25";

class NearestView : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    WriteFile(dir_ + "/test.in", kTies);
  }
  void TearDown() override { RemoveTree(dir_); }
  std::string dir_;
};

// The page's answers, a test a child: "ok", the verdict of the run's one item (the whole answer),
// the witness, and an empty picture, each ended by a zero byte; a malformed test input costs its
// own verdict alone, and a planted answer is never read.
TEST_F(NearestView, ThePagesAnswersWithoutPictures) {
  WriteFile(dir_ + "/second", "2");
  WriteFile(dir_ + "/bad.in", Crlf({"3 0 0", "3 4", "-4 x", "10 10"}));
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/planted").c_str()), 0);
  ProgramRun run = RunProgramFull({NEAREST_VIEW_PATH, "--page", "p1-", "test.in", "second", "-",
                                   "bad.in", "second", "p3-", "test.in", "planted"},
                                  dir_, "");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.errors;
  using namespace std::string_literals;
  EXPECT_EQ(Escape(run.output),
            Escape("ok\0"s + kNearestNotFirst + "\0"s + kWitness + "\0\0"s +
                   "ok\0\0the check stopped on line 3 of the test input\0\0"s +
                   "ok\0HIBA: Nincs output \xE1llom\xE1ny\0"s +
                   "the output is not read: it is a symbolic link, never followed\0\0"s));
}

// The full picture: the task draws none, and says so, writing nothing.
TEST_F(NearestView, DrawsNoPicture) {
  WriteFile(dir_ + "/answer", "3");
  ProgramRun run =
      RunProgramFull({NEAREST_VIEW_PATH, "-o", "picture.svg", "test.in", "answer"}, dir_, "");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "nearest_view: this task draws no picture of a test: nearest\n");
  EXPECT_FALSE(FileExists(dir_ + "/picture.svg"));
}

// kvscore's page of a contest of the task: both items of every test in their cells, the
// witness of each wrong one from the task's view program installed beside the tests as
// KOZEL.view, the points of each item from the catalogue, and a planted answer never read.
TEST(NearestPage, TwoItemsAndTheirWitnesses) {
  NearestContest a = LayOutNearest({{kTies, "1"}, {kTies, "3"}}, NEAREST_CHECKER_PATH);
  ASSERT_EQ(symlink(NEAREST_VIEW_PATH, (a.Judge + "/KOZEL.view").c_str()), 0);
  WriteFile(a.Judge + "/KOZEL.task", "nearest\r\n");
  ASSERT_EQ(JudgeNearest(a).status, 0);
  std::string b = a.Root + "/b";
  RunProgram({"mkdir", b}, a.Root);
  WriteFile(b + "/KOZEL.exe", "contestant program");
  WriteFile(b + "/KOZEL.ki1", "2");
  ASSERT_EQ(symlink("/dev/zero", (b + "/KOZEL.ki2").c_str()), 0);
  for (const char* id : {"1", "2"}) WriteFile(b + "/KOZEL.st" + id, TimeBytes(1, 0));
  ASSERT_TRUE(RunProgramFull({a.Judge + "/KOZEL.exe"}, b, "").exited);
  ProgramRun run = RunProgramFull(
      {KVSCORE_PATH, "--summary", "--html", "page.html", "judge", "work", "b"}, a.Root, "");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("Task KOZEL: 2 tests, 2 items, 10 points"), std::string::npos)
      << run.output;
  std::string html = ReadFile(a.Root + "/page.html");
  EXPECT_NE(html.find("task KOZEL: 2 tests, 2 items, time limit 1 s, 10 points; 2 contestants"),
            std::string::npos);
  EXPECT_NE(html.find("data-name=\"work\" data-total=\"5\""), std::string::npos);
  EXPECT_NE(html.find("data-name=\"b\" data-total=\"3\""), std::string::npos);
  struct Cell {
    std::string id, kind, title;
  };
  const std::string witness = "&#10;" + kWitness;
  for (const Cell& cell : std::vector<Cell>{
           {"cell-1-1.1", "correct", ""},
           {"cell-1-1.2", "correct", ""},
           {"cell-1-2.1", "wrong answer", "HIBA: van q-hoz k\xC3\xB6zelebbi pont!" + witness},
           {"cell-1-2.2", "wrong answer", "HIBA: van q-hoz k\xC3\xB6zelebbi pont!" + witness},
           {"cell-2-1.1", "correct", ""},
           {"cell-2-1.2", "wrong answer",
            "HIBA: van kisebb sorsz\xC3\xA1m\xC3\xBA legk\xC3\xB6zelebbi pont!" + witness},
           {"cell-2-2.1", "no output", ""},
       }) {
    std::string head = "id=\"" + cell.id + "\" data-kind=\"" + cell.kind + "\"";
    if (!cell.title.empty()) head += " title=\"" + cell.title + "\"";
    EXPECT_NE(html.find(head), std::string::npos) << cell.id;
  }
  EXPECT_NE(html.find("KOZEL.ki2 is not read: it is a symbolic link, never followed"),
            std::string::npos);
  // No picture: the cells carry the witness alone.
  EXPECT_EQ(Count(html, "<svg"), 0u);
  EXPECT_EQ(Count(html, "<figure"), 0u);
  RemoveTree(a.Root);
}

}  // namespace
