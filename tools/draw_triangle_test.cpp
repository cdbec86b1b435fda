// draw_triangle end to end: its command line, a well-formed SVG picture
// for every kind of verdict (checked by an XML parser and rendered by a
// real SVG renderer), q and the witness where they lie in the rendered
// zoom, and the size of a picture of 100 000 points.
//
// Needs xmllint (libxml2-utils) and rsvg-convert (librsvg2-bin); the
// README's test command installs both.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/png_image_test.h"

namespace {

const std::string kDraw = DRAW_TRIANGLE_PATH;

std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Image& image, double x, double y) {
  int px = static_cast<int>(x), py = static_cast<int>(y);
  const unsigned char* p = &image.Rgba[(static_cast<size_t>(py) * image.Width + px) * 4];
  return Rgb{p[0], p[1], p[2]};
}

int Distance(Rgb a, Rgb b) { return abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b); }

std::string Show(Rgb c) {
  char text[16];
  snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The colours the picture uses for q, the witness, the triangle and its
// border.
const Rgb kQ{0xe0, 0x00, 0x1b};
const Rgb kWitness{0xc0, 0x00, 0xc0};
const Rgb kFill{0xff, 0xf0, 0xa0};
const Rgb kBorder{0xa0, 0x78, 0x00};
const Rgb kWhite{0xff, 0xff, 0xff};

// Where a point of the plane lands in the zoom view on the triangle: the
// box of the corners and q, squared about its centre to 1.2 times its
// larger extent, in the 760-pixel square at (820, 150), y up.
struct Zoom {
  double x0, y0, side;
  double X(double x) const { return 820 + (x - x0) * 760 / side; }
  double Y(double y) const { return 150 + (y0 + side - y) * 760 / side; }
};

Zoom ZoomOn(const std::vector<std::pair<double, double>>& points) {
  double minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
  for (const auto& p : points) {
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  double extent = std::max(std::max(maxX - minX, maxY - minY), 2.0);
  double side = extent * 1.2;
  return Zoom{(minX + maxX) / 2 - side / 2, (minY + maxY) / 2 - side / 2, side};
}

class DrawTriangleTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }

  // Writes the test and the answer (none when answer is null) and draws
  // them into picture.svg.
  ProgramRun Draw(const std::string& input, const std::string* answer,
                  const std::vector<std::string>& extra = {}) {
    WriteFile(dir_ + "/test.in", input);
    std::vector<std::string> argv = {kDraw, "-o", dir_ + "/picture.svg", dir_ + "/test.in"};
    if (answer != nullptr) {
      WriteFile(dir_ + "/answer", *answer);
      argv.push_back(dir_ + "/answer");
    }
    for (const std::string& e : extra) argv.push_back(e);
    return RunProgramFull(argv, dir_, "");
  }

  std::string Svg() const { return ReadFile(dir_ + "/picture.svg"); }

  // The picture is well-formed XML and a real renderer draws it.
  void ExpectWellFormedAndRendered() {
    ProgramRun xml = RunProgramFull({"xmllint", "--noout", dir_ + "/picture.svg"}, dir_, "");
    EXPECT_EQ(xml.status, 0) << "xmllint (libxml2-utils) missing or the SVG is not well-formed: "
                             << xml.errors;
    ProgramRun render = RunProgramFull(
        {"rsvg-convert", dir_ + "/picture.svg", "-o", dir_ + "/picture.png"}, dir_, "");
    EXPECT_EQ(render.status, 0) << "rsvg-convert (librsvg2-bin) missing or refused the SVG: "
                                << render.errors;
  }

  Image Rendered() {
    Image image;
    EXPECT_TRUE(ReadPng(dir_ + "/picture.png", image));
    EXPECT_EQ(image.Width, 1600);
    EXPECT_EQ(image.Height, 1000);
    return image;
  }

  std::string dir_;
};

// ---- the command line ----------------------------------------------------

TEST_F(DrawTriangleTest, HelpAndWrongCommandLines) {
  ProgramRun help = RunProgramFull({kDraw, "--help"}, dir_, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.substr(0, 45), "usage: draw_triangle [-o FILE] INPUT [ANSWER]");
  EXPECT_EQ(help.errors, "");

  const std::vector<std::vector<std::string>> wrong = {
      {kDraw}, {kDraw, "-o"}, {kDraw, "--frobnicate", "x"}, {kDraw, "a", "b", "c"}};
  for (const auto& argv : wrong) {
    ProgramRun run = RunProgramFull(argv, dir_, "");
    EXPECT_EQ(run.status, 2) << argv.size();
    EXPECT_NE(run.errors.find("usage: draw_triangle"), std::string::npos);
    EXPECT_EQ(run.output, "");
  }
}

TEST_F(DrawTriangleTest, NoPictureWithoutATestInputOrAPlaceForIt) {
  ProgramRun none = RunProgramFull({kDraw, "-o", dir_ + "/p.svg", dir_ + "/missing"}, dir_, "");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.errors.find("cannot open the test input"), std::string::npos);
  EXPECT_FALSE(FileExists(dir_ + "/p.svg"));

  WriteFile(dir_ + "/test.in", Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"}));
  ProgramRun nowhere =
      RunProgramFull({kDraw, "-o", dir_ + "/no/such/dir.svg", dir_ + "/test.in"}, dir_, "");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.errors.find("cannot write"), std::string::npos);

  // -o naming the test itself would empty it before it is read.
  ProgramRun self = RunProgramFull({kDraw, "-o", dir_ + "/test.in", dir_ + "/test.in"}, dir_, "");
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(ReadFile(dir_ + "/test.in"), Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"}));

  ProgramRun full = RunProgramFull({kDraw, "-o", "/dev/full", dir_ + "/test.in"}, dir_, "");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.errors.find("could not be written"), std::string::npos);
}

TEST_F(DrawTriangleTest, WritesToStandardOutputAndReadsTheAnswerFromStandardInput) {
  WriteFile(dir_ + "/test.in", Crlf({"4 1 1 1 2", "0 0", "10 0", "0 10", "2 3"}));
  ProgramRun run = RunProgramFull({kDraw, dir_ + "/test.in", "-"}, dir_, "3\r\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_NE(run.output.find("point 4 (2, 3) lies strictly inside"), std::string::npos);
  EXPECT_NE(run.output.find("answer (standard input)"), std::string::npos);
}

// ---- every kind of verdict gives a picture -------------------------------

struct PictureCase {
  const char* name;
  std::string input;
  const char* answer;  // null: no answer given
  std::vector<std::string> texts;  // what the SVG must hold, as XML text
};

TEST_F(DrawTriangleTest, EveryVerdictIsDrawnWellFormed) {
  const std::string t3 = Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"});
  const std::string abc = "the triangle a = 1 (0, 0), b = 2 (10, 0), c = 3 (0, 10)";
  const std::vector<PictureCase> cases = {
      {"correct", t3, "3", {"HELYES", "q (1, 1) lies strictly inside " + abc}},
      {"q outside", Crlf({"3 20 20 1 2", "0 0", "10 0", "0 10"}), "3",
       {"HIBA: a q pont nincs a h\xC3\xA1romsz\xC3\xB6gben!", "lies outside side bc of"}},
      {"a point on a side", Crlf({"4 1 1 1 2", "0 0", "10 0", "0 10", "5 0"}), "3",
       {"point 4 (5, 0) lies on side ab of " + abc, "point 4 (5, 0)"}},
      {"markup in the answer", t3, "<&'>",
       {"HIBA: Output form\xC3\xA1tum hiba!", "&quot;&lt;&amp;'&gt;&quot; at offset 0"}},
      {"bad index", t3, "7", {"the answer 7 is not a point number within 1..3"}},
      {"c = a", t3, "1", {"the answer 1 is the corner a = 1 (0, 0) itself"}},
      {"no answer", t3, nullptr, {"no answer given: the test alone", "answer (none)"}},
      {"test-data fault", Crlf({"0 1 1 1 2"}), "1",
       {"TEST ERROR: Invalid number of points", "the test input gives n = 0"}},
      {"bad corner", Crlf({"3 1 1 1 9", "0 0", "10 0", "0 10"}), "3",
       {"the test input gives b = 9, not a point number within 1..3"}},
      {"malformed point", Crlf({"3 1 1 1 2", "0 0", "10 0", "0 1O"}), "3",
       {"the check ended the run with fatal error 106", "on the line of point 3",
        "a point of the set (2 read"}},
      {"malformed first line", "3 1 x\r\n", "3",
       {"fatal error 106: a value of the test input is not a valid number, on its first line",
        "nothing of the test could be drawn"}},
      {"orientation overflow",
       Crlf({"3 0 0 1 2", "-2147483648 -2147483648", "2147483647 -2147483648",
             "-2147483648 2147483647"}),
       "3", {"the check ended the run with fatal error 215", "while orienting the corners"}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = c.answer != nullptr ? c.answer : "";
    ProgramRun run = Draw(c.input, c.answer != nullptr ? &answer : nullptr);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    std::string svg = Svg();
    for (const std::string& text : c.texts)
      EXPECT_NE(svg.find(text), std::string::npos) << text;
    ExpectWellFormedAndRendered();
    if (HasFailure()) return;
  }
}

TEST_F(DrawTriangleTest, AnAnswerThatCannotBeOpenedDrawsTheTestAlone) {
  WriteFile(dir_ + "/test.in", Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"}));
  // A name with markup and a byte that is no UTF-8.
  std::string missing = dir_ + "/a&b<\xE9";
  ProgramRun run =
      RunProgramFull({kDraw, "-o", dir_ + "/picture.svg", dir_ + "/test.in", missing}, dir_, "");
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string svg = Svg();
  EXPECT_NE(svg.find("HIBA: Nincs output \xC3\xA1llom\xC3\xA1ny (the answer file cannot be opened"),
            std::string::npos);
  EXPECT_NE(svg.find("a&amp;b&lt;?"), std::string::npos);
  // The test itself is drawn: its three points are read.
  EXPECT_NE(svg.find("a point of the set (3 read"), std::string::npos);
  ExpectWellFormedAndRendered();
}

// Answers a contestant may plant in its directory: each is refused by its
// name or size alone, without a byte of it read and without waiting on it,
// and the test is drawn alone with the reason.
TEST_F(DrawTriangleTest, APlantedAnswerIsRefusedUnread) {
  WriteFile(dir_ + "/test.in", Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"}));
  const std::string secret = "3\r\nSECRET-OF-THE-JUDGE\r\n";
  WriteFile(dir_ + "/judge-only", secret);
  ASSERT_EQ(chmod((dir_ + "/judge-only").c_str(), 0), 0);
  WriteFile(dir_ + "/twice", "3\r\n");
  struct Planted {
    const char* name;
    std::function<void(const std::string&)> plant;
    const char* reason;
    const char* verdict;  // UTF-8
  };
  const char* noOutput = "HIBA: Nincs output \xC3\xA1llom\xC3\xA1ny";
  const std::vector<Planted> cases = {
      {"zero", [](const std::string& at) { ASSERT_EQ(symlink("/dev/zero", at.c_str()), 0); },
       "it is a symbolic link, never followed", noOutput},
      {"unreadable",
       [this](const std::string& at) {
         ASSERT_EQ(symlink((dir_ + "/judge-only").c_str(), at.c_str()), 0);
       },
       "it is a symbolic link, never followed", noOutput},
      {"fifo", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "it is a FIFO, never waited on", noOutput},
      {"hardlink",
       [this](const std::string& at) {
         ASSERT_EQ(link((dir_ + "/twice").c_str(), at.c_str()), 0);
       },
       "it is a file of more than one name", noOutput},
      {"directory", [](const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0700), 0); },
       "it is a directory", noOutput},
      {"sparse",
       [](const std::string& at) {
         int fd = open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);  // 4 GiB of holes
         close(fd);
       },
       "it is larger than the 64 MiB the checker reads",
       "HIBA: T\xC3\xBAl nagy output \xC3\xA1llom\xC3\xA1ny"},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    std::string at = dir_ + "/answer-" + c.name;
    c.plant(at);
    ProgramRun run =
        RunProgramFull({kDraw, "-o", dir_ + "/picture.svg", dir_ + "/test.in", at}, dir_, "");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find(std::string("is not read: ") + c.reason), std::string::npos)
        << run.errors;
    std::string svg = Svg();
    EXPECT_NE(svg.find(std::string(c.verdict) + " (" + c.reason), std::string::npos) << svg;
    EXPECT_NE(svg.find("a point of the set (3 read"), std::string::npos);
    EXPECT_EQ(svg.find("SECRET"), std::string::npos);
    EXPECT_EQ(svg.find("the triangle a ="), std::string::npos);
    ExpectWellFormedAndRendered();
  }
}

// ---- q and the witness where they lie ------------------------------------

// A set that spans the whole 32-bit range, a small triangle in it: the
// whole view cannot tell its points apart, the zoom shows q and the
// witness each in its colour at its place, and the triangle between them.
TEST_F(DrawTriangleTest, TheZoomShowsQAndTheWitnessWhereTheyLie) {
  std::string input = Crlf({"7 100 100 1 2", "0 0", "1000 0", "0 1000", "600 200",
                            "-2147483648 -2147483648", "2147483647 2147483647",
                            "-2147483648 2147483647"});
  std::string answer = "3";
  ProgramRun run = Draw(input, &answer);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(Svg().find("point 4 (600, 200) lies strictly inside"), std::string::npos);
  ExpectWellFormedAndRendered();
  Image image = Rendered();
  ASSERT_FALSE(HasFailure());

  Zoom zoom = ZoomOn({{0, 0}, {1000, 0}, {0, 1000}, {100, 100}});
  Rgb q = PixelAt(image, zoom.X(100), zoom.Y(100));
  Rgb witness = PixelAt(image, zoom.X(600), zoom.Y(200));
  EXPECT_LE(Distance(q, kQ), 30) << Show(q);
  EXPECT_LE(Distance(witness, kWitness), 30) << Show(witness);
  // Between them the inside of the triangle; beyond side bc, outside it.
  Rgb inside = PixelAt(image, zoom.X(350), zoom.Y(300));
  Rgb outside = PixelAt(image, zoom.X(800), zoom.Y(800));
  EXPECT_LE(Distance(inside, kFill), 30) << Show(inside);
  EXPECT_LE(Distance(outside, kWhite), 30) << Show(outside);
  // Neither colour stands where the other point lies in the whole view's
  // place of the zoom: the two views are apart.
  EXPECT_GT(Distance(PixelAt(image, zoom.X(100) - 800, zoom.Y(100)), kQ), 30);
}

// A huge triangle and a point one unit inside its side ab: at the
// triangle's scale they would share a pixel, so the zoom centres on the
// witness, the side passing 40 pixels below it.
TEST_F(DrawTriangleTest, TheZoomMovesToTheWitnessWhenTheTriangleIsTooLarge) {
  std::string input = Crlf({"4 0 0 1 2", "-1000000000 -1000000000", "1000000000 -1000000000",
                            "0 1000000000", "0 -999999999"});
  std::string answer = "3";
  ProgramRun run = Draw(input, &answer);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(Svg().find("zoom on the witness"), std::string::npos);
  ExpectWellFormedAndRendered();
  Image image = Rendered();
  ASSERT_FALSE(HasFailure());

  Rgb witness = PixelAt(image, 1200, 530);
  EXPECT_LE(Distance(witness, kWitness), 30) << Show(witness);
  EXPECT_LE(Distance(PixelAt(image, 1200, 555), kFill), 30);   // inside, above the side
  EXPECT_LE(Distance(PixelAt(image, 1200, 590), kWhite), 30);  // outside, below it
  // The side itself: near y = 570 the column meets the border's stroke,
  // blended at its edges; its pixel nearest the border's colour is far
  // nearer to it than to the fill or to white.
  Rgb best = kWhite;
  for (int y = 565; y <= 575; y++) {
    Rgb c = PixelAt(image, 1200, y);
    if (Distance(c, kBorder) < Distance(best, kBorder)) best = c;
  }
  EXPECT_LT(2 * Distance(best, kBorder), Distance(best, kFill)) << Show(best);
  EXPECT_LT(2 * Distance(best, kBorder), Distance(best, kWhite)) << Show(best);
}

// ---- size ----------------------------------------------------------------

// 100 000 points spread over the triangle's box, so that both views hold
// them all: the picture stays within its bound of 2.5 MB.
TEST_F(DrawTriangleTest, AHundredThousandPointsStayWithinTheSizeBound) {
  std::string input = "100000 1 1 1 2\r\n0 0\r\n1000000 0\r\n0 1000000\r\n300000 300000\r\n";
  uint64_t seed = 12345;
  for (int i = 5; i <= 100000; i++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    input += std::to_string((seed >> 20) % 1000001) + " " + std::to_string((seed >> 40) % 1000001) +
             "\r\n";
  }
  std::string answer = "3";
  ProgramRun run = Draw(input, &answer);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string svg = Svg();
  EXPECT_NE(svg.find("point 4 (300000, 300000) lies strictly inside"), std::string::npos);
  EXPECT_NE(svg.find("zoom on the triangle"), std::string::npos);
  EXPECT_LE(svg.size(), 2500000u);
  // Both views hold most of the points: far more than half a megabyte.
  EXPECT_GE(svg.size(), 1000000u);
  ExpectWellFormedAndRendered();
}

}  // namespace
