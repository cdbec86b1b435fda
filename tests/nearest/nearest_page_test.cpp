// The nearest-point task's view program (nearest_view, made by its registration) and the
// results page, which asks it for the witnesses and compact pictures of a contestant's tests:
// the full picture's text and pixels, a test drawn alone, and kvscore's page of a contest of
// the task with both items, a planted answer never read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/nearest/nearest_test_support.h"
#include "tests/support/escape.h"
#include "tools/png_image_test.h"

namespace {

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
  return n;
}

// q (0, 0); points 1 (3, 4) and 2 (-4, 3) at 25, point 3 (10, 10) at 200.
const std::string kTies = NearestInput(0, 0, {{3, 4}, {-4, 3}, {10, 10}});

class NearestView : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    WriteFile(dir_ + "/test.in", kTies);
  }
  void TearDown() override { RemoveTree(dir_); }

  ProgramRun Draw(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {NEAREST_VIEW_PATH, "-o", "picture.svg"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgramFull(argv, dir_, "");
  }

  // The picture rendered by librsvg, as the organiser's viewer would show it.
  bool Rendered(Image& image) {
    ProgramRun render = RunProgramFull({"rsvg-convert", "picture.svg", "-o", "picture.png"}, dir_, "");
    return render.exited && render.status == 0 && ReadPng(dir_ + "/picture.png", image);
  }

  std::string dir_;
};

// The colour at (x, y) within `radius`: whether some pixel there is it.
bool ColourNear(const Image& image, int x, int y, int radius, unsigned char r, unsigned char g,
                unsigned char b) {
  for (int dy = -radius; dy <= radius; dy++)
    for (int dx = -radius; dx <= radius; dx++) {
      int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= image.Width || py >= image.Height) continue;
      const unsigned char* p = &image.Rgba[4 * (static_cast<size_t>(py) * image.Width + px)];
      if (p[3] > 200 && std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40)
        return true;
    }
  return false;
}

TEST_F(NearestView, TheFullPicture) {
  WriteFile(dir_ + "/answer", "3 200\r\n");
  ProgramRun run = Draw({"test.in", "answer"});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string svg = ReadFile(dir_ + "/picture.svg");
  EXPECT_EQ(svg.substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(Count(svg, "\n"), Count(svg, "\r\n"));
  EXPECT_NE(svg.find(">test.in</text>"), std::string::npos);
  EXPECT_NE(svg.find(">answer</text>"), std::string::npos);
  EXPECT_NE(svg.find(">HIBA: van q-hoz k\xC3\xB6zelebbi pont!</text>"), std::string::npos);
  EXPECT_NE(svg.find(">c = 3 (10, 10) lies at squared distance 200, d = 200; nearest to q (0, 0) "
                     "is point 1 (3, 4), at 25</text>"),
            std::string::npos);
  // The three points in one path, the circle of radius 5 around q.
  EXPECT_EQ(Count(svg, "h0"), 3u + 3u);  // the set, then q, the nearest point and c
  EXPECT_EQ(Count(svg, "<circle"), 1u);
  Image image;
  ASSERT_TRUE(Rendered(image)) << "rsvg-convert (librsvg2-bin) missing or refused the SVG";
  EXPECT_EQ(image.Width, 1000);
  EXPECT_EQ(image.Height, 1000);
  // The box of q and the points, (-4, 0)..(10, 10) with a margin of 2.2 each side, scaled by
  // 1000 / 18.4 below the header's 80 pixels: q blue low and left, c red high and right, the
  // nearest point green between them.
  struct Mark {
    int x, y;
    unsigned char r, g, b;
  };
  for (Mark m : {Mark{337, 743, 0x33, 0x33, 0xff}, Mark{880, 200, 0xee, 0x22, 0x22},
                 Mark{500, 526, 0x33, 0xaa, 0x33}}) {
    EXPECT_TRUE(ColourNear(image, m.x, m.y, 3, m.r, m.g, m.b)) << m.x << " " << m.y;
    EXPECT_FALSE(ColourNear(image, m.x + 25, m.y - 60, 3, m.r, m.g, m.b)) << m.x << " " << m.y;
  }
}

// Without an answer, or with one it must not read, the test is drawn alone.
TEST_F(NearestView, TheTestAlone) {
  ProgramRun alone = Draw({"test.in"});
  ASSERT_TRUE(alone.exited && alone.status == 0);
  std::string svg = ReadFile(dir_ + "/picture.svg");
  EXPECT_NE(svg.find(">no answer: the test alone</text>"), std::string::npos);
  EXPECT_EQ(svg.find("HIBA"), std::string::npos);
  EXPECT_EQ(Count(svg, "h0"), 3u + 2u);  // no c
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/planted").c_str()), 0);
  ProgramRun planted = Draw({"test.in", "planted"});
  ASSERT_TRUE(planted.exited && planted.status == 0);
  svg = ReadFile(dir_ + "/picture.svg");
  EXPECT_NE(svg.find(">HIBA: Nincs output \xC3\xA1llom\xC3\xA1ny</text>"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "h0"), 3u + 2u);
}

// A test input the check cannot read to its end: what it read is drawn.
TEST_F(NearestView, AMalformedTestAsFarAsItWasRead) {
  WriteFile(dir_ + "/test.in", Crlf({"3 0 0", "3 4", "-4 x", "10 10"}));
  WriteFile(dir_ + "/answer", "1 25");
  ProgramRun run = Draw({"test.in", "answer"});
  ASSERT_TRUE(run.exited && run.status == 0);
  std::string svg = ReadFile(dir_ + "/picture.svg");
  EXPECT_NE(svg.find(">fatal error 106 on line 3 of the test input</text>"), std::string::npos)
      << svg;
  EXPECT_EQ(Count(svg, "h0"), 1u + 2u);  // point 1, q, and point 1 as the nearest of those read
}

// The compact pictures of the page: under 24 KB whatever the test.
TEST_F(NearestView, CompactPicturesOfLargeTestsStaySmall) {
  ASSERT_EQ(RunProgram({GEN_NEAREST_PATH, "3", "100000", "random", "big.in"}, dir_).status, 0);
  WriteFile(dir_ + "/answer", "1 1");
  ProgramRun run = RunProgramFull({NEAREST_VIEW_PATH, "--page", "p-", "big.in", "answer"}, dir_, "");
  ASSERT_TRUE(run.exited && run.status == 0);
  size_t start = run.output.find("<svg");
  ASSERT_NE(start, std::string::npos);
  std::string svg = run.output.substr(start, run.output.find("</svg>") - start);
  EXPECT_LT(svg.size(), 24u * 1024);
  EXPECT_GT(Count(svg, "h0"), 1000u);
}

// kvscore's page of a contest of the task: both items of every test in their cells, the
// witness of each wrong one from the task's view program installed beside the tests as
// KOZEL.view, the points of each item from the catalogue, and a planted answer never read.
TEST(NearestPage, TwoItemsAndTheirWitnesses) {
  NearestContest a = LayOutNearest({{kTies, "2 25"}, {kTies, "3 24"}}, NEAREST_CHECKER_PATH);
  ASSERT_EQ(symlink(NEAREST_VIEW_PATH, (a.Judge + "/KOZEL.view").c_str()), 0);
  WriteFile(a.Judge + "/KOZEL.task", "nearest\r\n");
  ASSERT_EQ(JudgeNearest(a).status, 0);
  std::string b = a.Root + "/b";
  RunProgram({"mkdir", b}, a.Root);
  WriteFile(b + "/KOZEL.exe", "contestant program");
  WriteFile(b + "/KOZEL.ki1", "1 24");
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
  const std::string notNearest = "c = 3 (10, 10) lies at squared distance 200, d = 24; nearest to "
                                 "q (0, 0) is point 1 (3, 4), at 25";
  struct Cell {
    std::string id, kind, title;
  };
  for (const Cell& cell : std::vector<Cell>{
           {"cell-1-1.1", "correct", ""},
           {"cell-1-1.2", "correct", ""},
           {"cell-1-2.1", "wrong answer", "HIBA: van q-hoz k\xC3\xB6zelebbi pont!&#10;" + notNearest},
           {"cell-1-2.2", "wrong answer", "HIBA: hib\xC3\xA1s t\xC3\xA1vols\xC3\xA1gn\xC3\xA9gyzet!&#10;" + notNearest},
           {"cell-2-1.1", "correct", ""},
           {"cell-2-1.2", "wrong answer", "HIBA: hib\xC3\xA1s t\xC3\xA1vols\xC3\xA1gn\xC3\xA9gyzet!&#10;c = 1 (3, 4) lies at squared distance 25, d = 24; nearest to q (0, 0) is point 1 (3, 4), at 25"},
           {"cell-2-2.1", "no output", ""},
       }) {
    std::string head = "id=\"" + cell.id + "\" data-kind=\"" + cell.kind + "\"";
    if (!cell.title.empty()) head += " title=\"" + cell.title + "\"";
    EXPECT_NE(html.find(head), std::string::npos) << cell.id;
  }
  EXPECT_NE(html.find("KOZEL.ki2 is not read: it is a symbolic link, never followed"),
            std::string::npos);
  EXPECT_GE(Count(html, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"252\">"), 1u);
  RemoveTree(a.Root);
}

}  // namespace
