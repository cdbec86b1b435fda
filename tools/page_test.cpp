// kvscore --html, the results page: the example contest's page loaded in
// headless Chromium (tools/page_probe.py drives it through chromium-driver)
// with the totals the CSV gives, a wrong cell's witness shown by a click,
// sorting, the pictures and the verdict colours in a screenshot; the page's
// text for every kind of verdict and grade file; answers a contestant may
// plant, read under the contest run's rule; and the size of a page of 300
// contestants and 20 tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/png_image_test.h"
#include "tests/support/contest.h"
#include "tests/support/contest_files.h"

namespace {

const std::string kTools = TOOLS_DIR;
const std::string kScore = kTools + "/kvscore";

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) parts.push_back(part);
  return parts;
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
  return n;
}

// The text between the first `from` after `at` and the next `to`.
std::string Between(const std::string& s, const std::string& from, const std::string& to,
                    size_t at = 0) {
  size_t i = s.find(from, at);
  if (i == std::string::npos) return "";
  i += from.size();
  size_t j = s.find(to, i);
  return s.substr(i, j == std::string::npos ? std::string::npos : j - i);
}

// The page holds nothing from elsewhere: no address but its own anchors and
// the SVG namespace.
void ExpectSelfContained(const std::string& html) {
  std::string rest = html;
  const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
  for (size_t at; (at = rest.find(ns)) != std::string::npos;) rest.erase(at, ns.size());
  EXPECT_EQ(rest.find("http:"), std::string::npos);
  EXPECT_EQ(rest.find("https:"), std::string::npos);
  EXPECT_EQ(rest.find("src="), std::string::npos);
  EXPECT_EQ(rest.find("<link"), std::string::npos);
  EXPECT_EQ(rest.find("@import"), std::string::npos);
  EXPECT_EQ(rest.find("url(") == std::string::npos ||
                Count(rest, "url(#") == Count(rest, "url("),
            true);
  for (size_t at = rest.find("href=\""); at != std::string::npos; at = rest.find("href=\"", at + 1))
    EXPECT_EQ(rest[at + 6], '#') << rest.substr(at, 40);
  // Every line ends with CR LF.
  EXPECT_EQ(Count(html, "\n"), Count(html, "\r\n"));
}

// ---- the screenshot -------------------------------------------------------

// Each kind's colour in the matrix, as the page's legend shows it.
const std::map<std::string, std::string> kKindColour = {
    {"correct", "#9fdf9f"},   {"wrong answer", "#f28b8b"}, {"output format", "#f5b971"},
    {"time limit", "#8fb8ef"}, {"no output", "#c9a8e8"},   {"no program", "#bdbdbd"},
    {"test problem", "#efe27a"}, {"not judged", "#eeeeee"},  {"run error", "#e87ab8"},
    {"memory limit", "#7fd3d0"}, {"output bound", "#b8a07a"}};

std::string PixelHex(const Image& image, int x, int y) {
  const unsigned char* p = &image.Rgba[(static_cast<size_t>(y) * image.Width + x) * 4];
  char text[16];
  snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// ---- the example contest ----------------------------------------------------

// The example contest as the demo judges it: the judge directory of the
// example plan, the four sample contestants run by the runner and judged by
// the checker, in one directory; then the scorer's CSV and page.
class ExampleContestPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = MakeTempDir();
    ChildResult made = RunProgram({"env", "KV_TOOLS_DIR=" + kTools, "bash", MAKE_CONTEST_PATH,
                                   "judge", root_ + "/judge"},
                                  root_);
    ASSERT_TRUE(made.exited && made.status == 0) << made.output;
    ASSERT_EQ(symlink(TRIANGLE_CHECKER_PATH, (root_ + "/judge/HAROM.exe").c_str()), 0);
    for (const char* name : {"correct", "wrong", "slow", "crash"}) {
      std::string dir = root_ + "/" + name;
      RunProgram({"mkdir", "-p", dir}, root_);
      RunProgram({"cp", kTools + "/contestant_" + name, dir + "/HAROM.exe"}, root_);
      RunProgram({kTools + "/kvrun", "HAROM", root_ + "/judge", "1.0"}, dir);
      ProgramRun judged = RunProgramFull({root_ + "/judge/HAROM.exe"}, dir, "");
      ASSERT_TRUE(judged.exited && judged.status == 0) << name << ": " << judged.output;
      witnesses_[name] = judged.errors;
    }
  }
  static void TearDownTestSuite() { RemoveTree(root_); }

  static std::string root_;
  static std::map<std::string, std::string> witnesses_;
};

std::string ExampleContestPage::root_;
std::map<std::string, std::string> ExampleContestPage::witnesses_;

const std::vector<std::string> kFour = {"correct", "wrong", "slow", "crash"};

std::vector<std::string> ScorerArgs(const std::vector<std::string>& head) {
  std::vector<std::string> argv = {kScore};
  argv.insert(argv.end(), head.begin(), head.end());
  argv.push_back("judge");
  argv.insert(argv.end(), kFour.begin(), kFour.end());
  return argv;
}

// The fields of a CSV line, quoted ones unquoted.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      i++;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The totals of the scorer's CSV, by contestant.
std::map<std::string, std::string> CsvTotals(const std::string& csv) {
  std::map<std::string, std::string> totals;
  for (const std::string& line : Split(csv, '\n')) {
    std::vector<std::string> f = Split(line, ',');
    if (f.size() >= 4 && f[1] == "total") totals[f[0]] = f[3];
  }
  return totals;
}

TEST_F(ExampleContestPage, ThePageInABrowser) {
  ProgramRun csv = RunProgramFull(ScorerArgs({"--csv"}), root_, "");
  ASSERT_EQ(csv.status, 0) << csv.errors;
  std::map<std::string, std::string> totals = CsvTotals(csv.output);
  ASSERT_EQ(totals.size(), 4u) << csv.output;
  ProgramRun page = RunProgramFull(ScorerArgs({"--summary", "--html", "page.html"}), root_, "");
  ASSERT_EQ(page.status, 0) << page.errors;
  std::string html = ReadFile(root_ + "/page.html");
  ExpectSelfContained(html);

  // The checker's own line on test 4 of 'wrong', from its standard error.
  std::string checkerLine;
  for (const std::string& line : Split(witnesses_["wrong"], '\n'))
    if (line.rfind("test 4 ", 0) == 0) checkerLine = line;
  ASSERT_NE(checkerLine, "") << witnesses_["wrong"];

  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/python3 is missing (python3-selenium brings it)";
  const std::string shot = root_ + "/page.png";
  ProgramRun probe = RunProgramFull(
      {"/usr/bin/python3", PAGE_PROBE_PATH, root_ + "/page.html", shot, "cell-2-4"}, root_, "");
  if (probe.exited && probe.status == 3) GTEST_SKIP() << probe.errors;
  ASSERT_TRUE(probe.exited && probe.status == 0) << probe.errors << probe.output;

  std::map<std::string, std::vector<std::string>> rows;
  std::vector<std::vector<std::string>> cells, pictures;
  std::string before, after, witness, pictureCount;
  for (const std::string& line : Split(probe.output, '\n')) {
    std::vector<std::string> f = Split(line, '\t');
    if (f.empty()) continue;
    if (f[0] == "rows") rows[f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
    if (f[0] == "cell") cells.push_back(f);
    if (f[0] == "picture") pictures.push_back(f);
    if (f[0] == "pictures") pictureCount = f[1];
    if (f[0] == "witness-before") before = f[1];
    if (f[0] == "witness-after") {
      after = f[1];
      witness = f.size() > 2 ? f[2] : "";
    }
  }

  // Every contestant with the CSV's total, highest first.
  ASSERT_EQ(rows["initial"].size(), 8u) << probe.output;
  std::vector<std::pair<std::string, std::string>> byTotal;
  for (size_t i = 0; i < 8; i += 2) {
    EXPECT_EQ(rows["initial"][i + 1], totals[rows["initial"][i]]) << rows["initial"][i];
    byTotal.push_back({rows["initial"][i], rows["initial"][i + 1]});
  }
  EXPECT_TRUE(std::is_sorted(byTotal.begin(), byTotal.end(), [](const auto& a, const auto& b) {
    return std::stoi(a.second) > std::stoi(b.second);
  }));
  EXPECT_EQ(totals["correct"], "100");

  // Sorting: by name, then by total again, each reordering the rows.
  std::vector<std::string> names;
  for (size_t i = 0; i < rows["by-name"].size(); i += 2) names.push_back(rows["by-name"][i]);
  EXPECT_EQ(names, (std::vector<std::string>{"correct", "crash", "slow", "wrong"}));
  EXPECT_NE(rows["by-name"], rows["initial"]);
  EXPECT_EQ(rows["by-total"], rows["initial"]);

  // A click on the wrong cell of test 4 shows its verdict and the witness,
  // the same words as the checker's line.
  EXPECT_EQ(before, "0");
  EXPECT_EQ(after, "1");
  EXPECT_EQ(witness.rfind("test 4: HIBA: van a ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli pontja!", 0),
            0u)
      << witness;
  ASSERT_NE(checkerLine.find(" -- "), std::string::npos) << checkerLine;
  std::string words = checkerLine.substr(checkerLine.find(" -- ") + 4);
  while (!words.empty() && (words.back() == '\r' || words.back() == ' ')) words.pop_back();
  EXPECT_NE(witness.find(words), std::string::npos) << witness << "\n" << checkerLine;

  // The pictures: the first wrong answer of each contestant that has one,
  // drawn by the browser at the compact size; 'wrong' first fails test 4.
  EXPECT_EQ(pictureCount, std::to_string(pictures.size()));
  bool wrongPictured = false;
  for (const auto& p : pictures) {
    EXPECT_EQ(p[2], "500");
    EXPECT_EQ(p[3], "252");
    EXPECT_GT(std::stoi(p[4]), 8) << p[1];
    if (p[1] == "pic-2-4") wrongPictured = true;
  }
  EXPECT_TRUE(wrongPictured) << probe.output;

  // The second screenshot, taken after the click: the witness's box open
  // where the browser lays it out, its border at its corner.
  std::vector<std::string> opened;
  for (const std::string& line : Split(probe.output, '\n'))
    if (line.rfind("opened\t", 0) == 0) opened = Split(line, '\t');
  ASSERT_EQ(opened.size(), 8u) << probe.output;
  EXPECT_EQ(opened[1], root_ + "/page-open.png");
  Image openImage;
  ASSERT_TRUE(ReadPng(opened[1], openImage));
  int boxX = static_cast<int>(std::stod(opened[2])) + 1, boxY = static_cast<int>(std::stod(opened[3])) + 1;
  ASSERT_TRUE(boxX < openImage.Width && boxY < openImage.Height) << boxX << " " << boxY;
  EXPECT_EQ(PixelHex(openImage, boxX, boxY), "#333333");

  // With the page's scripts off, everything but sorting works: the click
  // still shows the witness, and the rows stay in the order of their ranks.
  ProgramRun off = RunProgramFull({"/usr/bin/python3", PAGE_PROBE_PATH, root_ + "/page.html",
                                   root_ + "/off.png", "cell-2-4", "--scripts-off"},
                                  root_, "");
  ASSERT_TRUE(off.exited && off.status == 0) << off.errors << off.output;
  std::map<std::string, std::string> offFacts;
  for (const std::string& line : Split(off.output, '\n')) {
    std::vector<std::string> f = Split(line, '\t');
    if (f.size() >= 2 && f[0] != "cell" && f[0] != "picture")
      offFacts[f[0] == "rows" ? "rows " + f[1] : f[0]] = line.substr(line.find('\t') + 1);
  }
  EXPECT_EQ(offFacts["witness-before"], "0");
  EXPECT_EQ(offFacts["witness-after"], "1\t" + witness);
  ASSERT_NE(offFacts["rows initial"], "");
  EXPECT_EQ(offFacts["rows by-name"].substr(offFacts["rows by-name"].find('\t') + 1),
            offFacts["rows initial"].substr(offFacts["rows initial"].find('\t') + 1));
  EXPECT_EQ(offFacts["pictures"], pictureCount);

  // The screenshot: each cell's colour at its place, for all 80 cells.
  Image image;
  ASSERT_TRUE(ReadPng(shot, image));
  EXPECT_EQ(cells.size(), 80u);
  std::map<std::string, int> kinds;
  for (const auto& c : cells) {
    ASSERT_EQ(c.size(), 7u);
    int x = static_cast<int>(std::stod(c[3])) + 4, y = static_cast<int>(std::stod(c[4])) + 4;
    ASSERT_LT(x, image.Width);
    ASSERT_LT(y, image.Height) << c[1];
    EXPECT_EQ(PixelHex(image, x, y), kKindColour.at(c[2])) << c[1] << " " << c[2];
    kinds[c[2]]++;
  }
  EXPECT_EQ(kinds["correct"] * 5, std::stoi(totals["correct"]) + std::stoi(totals["wrong"]) +
                                      std::stoi(totals["slow"]) + std::stoi(totals["crash"]));
  EXPECT_GT(kinds["wrong answer"], 0);
  EXPECT_GT(kinds["time limit"], 0);  // 'slow' on the large tests
}

// ---- the page's text ---------------------------------------------------------

// A small task by hand: 4 tests of one item; test 1 has the answer 3 wrong
// (point 4 lies inside).
const std::string kTest = Crlf({"4 1 1 1 2", "0 0", "10 0", "0 10", "2 3"});

class PageText : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    judge_ = root_ + "/judge";
    RunProgram({"mkdir", "-p", judge_}, root_);
    WriteFile(judge_ + "/verseny.dat", Catalogue(4, "2.0"));
    for (int t = 1; t <= 4; t++) WriteFile(judge_ + "/TRI.be" + TestIdOf(t), kTest);
    // The task's view program, which judges a test again for the page, as
    // make_contest.sh installs it.
    ASSERT_EQ(symlink(DRAW_TRIANGLE_PATH, (judge_ + "/TRI.view").c_str()), 0);
  }
  void TearDown() override { RemoveTree(root_); }

  std::string Contestant(const std::string& name, const std::string& grades) {
    std::string dir = root_ + "/" + name;
    RunProgram({"mkdir", "-p", dir}, root_);
    if (!grades.empty()) WriteFile(dir + "/TRI.grd", grades);
    return dir;
  }

  // The page of these contestants; the scorer's exit status in *status.
  std::string Page(const std::vector<std::string>& names, int* status,
                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {kScore, "--summary", "--html", "page.html"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("judge");
    argv.insert(argv.end(), names.begin(), names.end());
    ProgramRun run = RunProgramFull(argv, root_, "");
    *status = run.exited ? run.status : -1;
    return FileExists(root_ + "/page.html") ? ReadFile(root_ + "/page.html") : "";
  }

  std::string root_, judge_;
};

// The <td> of a matrix cell, by contestant number and test.
std::string CellOf(const std::string& html, int contestant, int test) {
  std::string id = "id=\"cell-" + std::to_string(contestant) + "-" + std::to_string(test) + "\"";
  size_t at = html.find(id);
  if (at == std::string::npos) return "";
  size_t start = html.rfind("<td", at);
  return html.substr(start, html.find("</td>", at) - start);
}

TEST_F(PageText, EveryKindOfVerdictAndGradeFileIsNamed) {
  // Test 1 wrong (judged again from the output), 2 over the limit (the run
  // stopped there), 3 no output (a link was planted), 4 a test problem.
  std::string mixed = Contestant(
      "mixed", OneItemGrades({{0, kInside, 0}, {0, kOverTime, 40}, {0, kNoOutput, 999},
                              {0, kNoTimeFile, 0}}));
  WriteFile(mixed + "/TRI.ki1", "3\r\n");
  WriteFile(mixed + "/TRI.st2", TimeBytes(40, -3));
  ASSERT_EQ(symlink("/dev/zero", (mixed + "/TRI.ki3").c_str()), 0);
  WriteFile(mixed + "/TRI.st3", TimeBytes(3, -2));
  std::string good = Contestant("good", AllCorrectGrades(4));
  std::string format = Contestant(
      "format", OneItemGrades({{0, kFormat, 999}, {1, kHelyes, 1}, {1, kHelyes, 1}, {0, kNoProgram, 1}}));
  WriteFile(format + "/TRI.ki1", "x\r\n");  // what a crashed run left
  WriteFile(format + "/TRI.st1", TimeBytes(2, -2));
  std::string full = AllCorrectGrades(4);
  Contestant("partial", full.substr(0, full.size() / 2));
  Contestant("malformed", full + "more\r\n");
  Contestant("none", "");
  // Runs that ended normally (status 0) keep their verdict's kind; the
  // memory limit and the output bound have kinds of their own.
  std::string ended = Contestant(
      "ended", OneItemGrades({{0, kFormat, 1}, {0, kNoOutput, 1}, {0, kNoOutput, 999},
                              {0, kInside, 999}}));
  WriteFile(ended + "/TRI.ki1", "x\r\n");
  WriteFile(ended + "/TRI.st1", TimeBytes(1, 0));
  WriteFile(ended + "/TRI.st2", TimeBytes(1, 0));
  WriteFile(ended + "/TRI.st3", TimeBytes(5, -5));
  WriteFile(ended + "/TRI.ki4", "3\r\n");
  WriteFile(ended + "/TRI.st4", TimeBytes(2, -6));

  int status = 0;
  std::string html =
      Page({"mixed", "good", "format", "partial", "malformed", "none", "gone", "ended"}, &status);
  EXPECT_EQ(status, 1);  // not every grade file is complete
  ExpectSelfContained(html);
  EXPECT_NE(html.find("task TRI: 4 tests, 1 item, time limit 2 s, 4 points"), std::string::npos);

  // Cells: kind, points, verdict in UTF-8 and why.
  std::string wrong = CellOf(html, 1, 1);
  EXPECT_NE(wrong.find("data-kind=\"wrong answer\""), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("<summary>0</summary>"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("van a ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli pontja!"), std::string::npos);
  EXPECT_NE(wrong.find("point 4 (2, 3) lies strictly inside"), std::string::npos) << wrong;
  std::string time = CellOf(html, 1, 2);
  EXPECT_NE(time.find("data-kind=\"time limit\""), std::string::npos) << time;
  EXPECT_NE(time.find("ran 2.20 s of 2 s (40 ticks), over the limit; the program was stopped at "
                      "the time limit (the time file: 40 ticks, 2.20 s)"),
            std::string::npos)
      << time;
  // The run that left no output readable crashed: a run error, its
  // verdict and why as before.
  std::string none = CellOf(html, 1, 3);
  EXPECT_NE(none.find("data-kind=\"run error\""), std::string::npos) << none;
  EXPECT_NE(none.find("HIBA: Nincs output \xC3\xA1llom\xC3\xA1ny"), std::string::npos) << none;
  EXPECT_NE(none.find("TRI.ki3 is not read: it is a symbolic link, never followed; the program "
                      "was ended by a signal, a crash (the time file: 3 ticks, 0.16 s)"),
            std::string::npos)
      << none;
  std::string problem = CellOf(html, 1, 4);
  EXPECT_NE(problem.find("data-kind=\"test problem\""), std::string::npos) << problem;
  EXPECT_NE(problem.find("TEST ERROR: Time file not found"), std::string::npos);
  EXPECT_NE(CellOf(html, 3, 1).find("the answer&#39;s first token"), std::string::npos)
      << CellOf(html, 3, 1);
  EXPECT_NE(CellOf(html, 3, 1).find("data-kind=\"run error\""), std::string::npos);
  EXPECT_NE(CellOf(html, 3, 1).find("HIBA: Output form\xC3\xA1tum hiba!"), std::string::npos);
  EXPECT_NE(CellOf(html, 3, 1).find("is not an integer; the program was ended by a signal, a crash"),
            std::string::npos);
  EXPECT_NE(CellOf(html, 3, 4).find("data-kind=\"no program\""), std::string::npos);
  struct Kinded {
    int test;
    const char* kind;
    const char* why;
  };
  const Kinded kEnded[] = {
      {1, "output format", "the answer&#39;s first token"},
      {2, "no output", "there is no TRI.ki2; the program ended normally"},
      {3, "memory limit", "the program was stopped at the memory limit"},
      {4, "output bound", "the program was stopped at the output-size bound"},
  };
  for (const Kinded& k : kEnded) {
    std::string cell = CellOf(html, 8, k.test);
    EXPECT_NE(cell.find(std::string("data-kind=\"") + k.kind + "\""), std::string::npos) << cell;
    EXPECT_NE(cell.find(k.why), std::string::npos) << cell;
  }
  // Each kind in the legend with its colour.
  for (const auto& [kind, colour] : kKindColour)
    EXPECT_NE(Between(html, "<p id=\"legend\">", "</p>").find("</span>" + kind + "</span>"),
              std::string::npos)
        << kind;
  std::string right = CellOf(html, 2, 1);
  EXPECT_NE(right.find("data-kind=\"correct\""), std::string::npos);
  EXPECT_NE(right.find(">1"), std::string::npos);
  EXPECT_EQ(right.find("<details>"), std::string::npos);

  // Totals, ranks and the grade files that earn none, never a zero.
  EXPECT_NE(html.find("data-name=\"good\" data-total=\"4\"><td class=\"rank\">1</td>"),
            std::string::npos);
  EXPECT_NE(html.find("data-name=\"format\" data-total=\"2\"><td class=\"rank\">2</td>"),
            std::string::npos);
  EXPECT_NE(html.find("data-name=\"mixed\" data-total=\"0\"><td class=\"rank\">3</td>"),
            std::string::npos);
  for (const char* state : {"partial", "malformed", "missing"}) {
    EXPECT_NE(html.find(std::string("<td class=\"total\">no total</td><td class=\"grade\" "
                                    "colspan=\"4\">grade file ") + state),
              std::string::npos)
        << state;
  }
  EXPECT_NE(html.find("there is no directory gone"), std::string::npos);
  EXPECT_EQ(Count(html, "no total</td>"), 4u);
  EXPECT_EQ(Count(html, "data-total=\"\""), 4u);

  // Per test, how many got each verdict.
  std::string counts = Between(html, "<table id=\"counts\">", "</table>");
  EXPECT_NE(counts.find("<td class=\"k0\">HELYES</td><td>1</td><td>2</td><td>2</td><td>1</td>"),
            std::string::npos)
      << counts;
  EXPECT_NE(counts.find("grade file not complete</td><td colspan=\"4\">4 contestants"),
            std::string::npos);

  // The pictures: mixed's test 1 and format's test 1, compact and inline.
  EXPECT_EQ(Count(html, "<figure class=\"picture\""), 3u);
  EXPECT_NE(html.find("id=\"pic-1-1\""), std::string::npos);
  EXPECT_NE(html.find("id=\"pic-3-1\""), std::string::npos);
  EXPECT_NE(html.find("id=\"pic-8-1\""), std::string::npos);
  EXPECT_NE(html.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"252\""),
            std::string::npos);
}

// An output that gives another verdict now than the grade file holds (it
// was changed after the checker ran) is said to.
TEST_F(PageText, AnOutputChangedSinceItWasJudgedIsNamed) {
  std::string dir = Contestant("changed", OneItemGrades({{0, kInside, 1}, {0, kCorner, 1},
                                                         {1, kHelyes, 1}, {1, kHelyes, 1}}));
  WriteFile(dir + "/TRI.ki1", "3\r\n");  // still the answer judged: point 4 inside
  WriteFile(dir + "/TRI.ki2", "3\r\n");  // no longer a corner's number
  int status = 0;
  std::string html = Page({"changed"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CellOf(html, 1, 1).find("judged again now"), std::string::npos) << CellOf(html, 1, 1);
  EXPECT_NE(CellOf(html, 1, 2).find("judged again now, the output gives &quot;HIBA: van a "
                                    "ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli pontja!&quot;: "
                                    "point 4 (2, 3) lies strictly inside"),
            std::string::npos)
      << CellOf(html, 1, 2);
}

// A directory's name may hold markup and bytes that are no UTF-8: the page
// shows them as text, never as markup, and stays valid UTF-8.
TEST_F(PageText, NamesAreShownAsText) {
  Contestant("a<b&\"c'", AllCorrectGrades(4));
  Contestant("\xE9t\xC3", AllCorrectGrades(4));
  int status = 0;
  std::string html = Page({"a<b&\"c'", "\xE9t\xC3"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(html.find(">a&lt;b&amp;&quot;c&#39;</a>"), std::string::npos);
  EXPECT_NE(html.find("data-name=\"a&lt;b&amp;&quot;c&#39;\""), std::string::npos);
  EXPECT_NE(html.find(">\xEF\xBF\xBDt\xEF\xBF\xBD</a>"), std::string::npos);
  EXPECT_EQ(html.find("a<b"), std::string::npos);
  EXPECT_EQ(html.find("\xE9t"), std::string::npos);
}

// Outputs planted where a wrong answer was judged: each is refused by its
// name or size, never followed, waited on or read.
TEST_F(PageText, PlantedOutputsAreNeverReadForAWitness) {
  std::string dir = Contestant(
      "planted", OneItemGrades({{0, kInside, 0}, {0, kInside, 0}, {0, kInside, 0}, {0, kInside, 0}}));
  WriteFile(root_ + "/secret", "3\r\nSECRET\r\n");
  ASSERT_EQ(chmod((root_ + "/secret").c_str(), 0), 0);
  ASSERT_EQ(symlink((root_ + "/secret").c_str(), (dir + "/TRI.ki1").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/TRI.ki2").c_str(), 0600), 0);
  int fd = open((dir + "/TRI.ki3").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);  // 4 GiB of holes
  close(fd);
  ASSERT_EQ(symlink("/dev/zero", (dir + "/TRI.ki4").c_str()), 0);

  int status = 0;
  std::string html = Page({"planted"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(html.find("SECRET"), std::string::npos);
  EXPECT_NE(CellOf(html, 1, 1).find("the output is not read: it is a symbolic link"),
            std::string::npos)
      << CellOf(html, 1, 1);
  EXPECT_NE(CellOf(html, 1, 2).find("the output is not read: it is a FIFO"), std::string::npos)
      << CellOf(html, 1, 2);
  EXPECT_NE(CellOf(html, 1, 3).find("the output is larger than 64 MiB"), std::string::npos)
      << CellOf(html, 1, 3);
  EXPECT_NE(CellOf(html, 1, 4).find("the output is not read: it is a symbolic link"),
            std::string::npos);
  // Nothing judged, so nothing pictured.
  EXPECT_EQ(Count(html, "<figure"), 0u);
}

TEST_F(PageText, CommandLineAndWhereThePageGoes) {
  Contestant("good", AllCorrectGrades(4));
  std::string wrong = Contestant(
      "wrong", OneItemGrades({{0, kInside, 0}, {0, kInside, 0}, {0, kInside, 0}, {0, kInside, 0}}));
  for (int t = 1; t <= 4; t++) WriteFile(wrong + "/TRI.ki" + TestIdOf(t), "3\r\n");
  int status = 0;
  EXPECT_EQ(Count(Page({"good", "wrong"}, &status), "<figure"), 1u);
  // Pictures beyond a contestant's first are files of their own beside the
  // page, each linked from the page.
  std::string three = Page({"good", "wrong"}, &status, {"--pictures", "3"});
  EXPECT_EQ(Count(three, "<figure"), 1u);
  EXPECT_NE(three.find("id=\"pic-2-1\"><figcaption>"), std::string::npos);
  for (int t : {2, 3}) {
    std::string file = "pic-2-" + std::to_string(t) + ".svg";
    EXPECT_NE(three.find("<a id=\"pic-2-" + std::to_string(t) + "\" href=\"page.pictures/" + file +
                         "\">test " + std::to_string(t) + "</a>"),
              std::string::npos)
        << file;
    ASSERT_TRUE(FileExists(root_ + "/page.pictures/" + file)) << file;
    std::string svg = ReadFile(root_ + "/page.pictures/" + file);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\"", 0), 0u) << file;
  }
  EXPECT_FALSE(FileExists(root_ + "/page.pictures/pic-2-1.svg"));
  EXPECT_FALSE(FileExists(root_ + "/page.pictures/pic-2-4.svg"));
  EXPECT_EQ(Count(Page({"good", "wrong"}, &status, {"--pictures", "0"}), "<figure"), 0u);
  EXPECT_EQ(status, 0);

  // A link planted at the page's name is replaced, never written through.
  WriteFile(root_ + "/target", "keep");
  RunProgram({"rm", "-f", root_ + "/page.html"}, root_);
  ASSERT_EQ(symlink("target", (root_ + "/page.html").c_str()), 0);
  Page({"good"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(root_ + "/target"), "keep");
  struct stat info;
  ASSERT_EQ(lstat((root_ + "/page.html").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));

  struct Wrong {
    std::vector<std::string> argv;
    int status;
    const char* says;
  };
  const std::vector<Wrong> wrongs = {
      {{kScore, "--pictures", "1", "judge", "good"}, 2, "--pictures goes with --html"},
      {{kScore, "--html"}, 2, "--html needs the page's file name"},
      {{kScore, "--html", "p.html", "--pictures", "21", "judge", "good"}, 2, "0..20"},
      {{kScore, "--html", "p.html", "--pictures", "x", "judge", "good"}, 2, "0..20"},
      {{kScore, "--html", root_ + "/no/such/page.html", "judge", "good"}, 3, "cannot write"},
  };
  for (const Wrong& w : wrongs) {
    ProgramRun run = RunProgramFull(w.argv, root_, "");
    EXPECT_EQ(run.status, w.status) << w.says;
    EXPECT_NE(run.errors.find(w.says), std::string::npos) << run.errors;
  }
}

// ---- a contest of two tasks ---------------------------------------------------

// Two tasks of the triangle's type, TRI (4 tests of 1 point) and TWO (3 tests
// of 2 points), and five contestants: alice and erin tie (a crash in TWO for
// alice, a wrong answer for erin), bob's TRI did not build, carol handed in
// no program for TWO, and kvcontest's account of it all. Each view program
// leaves a mark when it judges a test again (--page), so that a public page
// is seen to judge none: it asks the task's verdict rows alone, which read
// no test data.
class ContestPage : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    judge_ = root_ + "/judge";
    RunProgram({"mkdir", "-p", judge_}, root_);
    WriteFile(judge_ + "/verseny.dat",
              Crlf({"2", "TRI", "2.0", "4", "1", " 1 1 1 1", "TWO", "1.0", "3", "1", " 2 2 2"}));
    for (int t = 1; t <= 4; t++) {
      WriteFile(judge_ + "/TRI.be" + TestIdOf(t), kTest);
      WriteFile(judge_ + "/TWO.be" + TestIdOf(t), kTest);
    }
    for (const char* task : {"TRI", "TWO"}) {
      std::string view = judge_ + "/" + task + ".view";
      WriteFile(view, "#!/bin/sh\n[ \"$1\" = --verdicts ] || touch '" + root_ +
                          "/view-ran'\nexec '" DRAW_TRIANGLE_PATH "' \"$@\"\n");
      chmod(view.c_str(), 0755);
    }
    std::string alice = Contestant("alice", AllCorrectGrades(4),
                                   OneItemGrades({{0, kInside, 999}, {1, kHelyes, 1}, {1, kHelyes, 1}}));
    WriteFile(alice + "/TWO.ki1", "3\r\n");
    WriteFile(alice + "/TWO.st1", TimeBytes(2, -2));
    WriteFile(alice + "/TWO.fu1",
              "cpu_ms=37 wall_ms=41 peak_kib=1800 status=-2 exit=-1 signal=11 protection=cgroup\r\n");
    WriteFile(alice + "/TRI.st1", TimeBytes(1, 0));
    WriteFile(alice + "/TRI.fu1",
              "cpu_ms=12 wall_ms=15 peak_kib=2304 status=0 exit=0 signal=0 protection=cgroup\r\n");
    std::string erin = Contestant("erin", AllCorrectGrades(4),
                                  OneItemGrades({{1, kHelyes, 1}, {0, kInside, 1}, {1, kHelyes, 1}}));
    WriteFile(erin + "/TWO.ki2", "3\r\n");
    WriteFile(erin + "/TWO.st2", TimeBytes(1, 0));
    std::string none = OneItemGrades({{0, kNoProgram, -1}, {0, kNoProgram, -1}, {0, kNoProgram, -1},
                                      {0, kNoProgram, -1}});
    Contestant("bob", none, OneItemGrades({{1, kHelyes, 1}, {1, kHelyes, 1}, {1, kHelyes, 1}}));
    Contestant("carol", AllCorrectGrades(4),
               OneItemGrades({{0, kNoProgram, -1}, {0, kNoProgram, -1}, {0, kNoProgram, -1}}));
    WriteFile(root_ + "/builds.txt",
              "alice\tTRI\tbuilt\tcpp\n"
              "alice\tTWO\tprogram\t\n"
              "bob\tTRI\tbuild-failed\ttri.cpp:3:1: error: expected ';' before <b>\\x0A"
              "compilation terminated.\\x1B[2J\n"
              "carol\tTWO\tno-program\ttri.cpp, solution.cpp\n");
  }
  void TearDown() override { RemoveTree(root_); }

  std::string Contestant(const std::string& name, const std::string& tri, const std::string& two) {
    std::string dir = root_ + "/" + name;
    RunProgram({"mkdir", "-p", dir}, root_);
    WriteFile(dir + "/TRI.grd", tri);
    WriteFile(dir + "/TWO.grd", two);
    return dir;
  }

  ProgramRun Score(const std::vector<std::string>& head) {
    std::vector<std::string> argv = {kScore, "--builds", "builds.txt"};
    argv.insert(argv.end(), head.begin(), head.end());
    argv.push_back("judge");
    for (const char* name : {"alice", "bob", "carol", "erin"}) argv.push_back(name);
    return RunProgramFull(argv, root_, "");
  }

  std::string root_, judge_;
};

// Every id of the page once: the tasks' parts share none.
void ExpectUniqueIds(const std::string& html) {
  std::map<std::string, int> ids;
  for (size_t at = html.find(" id=\""); at != std::string::npos; at = html.find(" id=\"", at + 1))
    ids[html.substr(at + 5, html.find('"', at + 5) - at - 5)]++;
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
  EXPECT_GT(ids.size(), 100u);
}

TEST_F(ContestPage, OnePageOfEveryTaskWithItsSummary) {
  ProgramRun run = Score({"--summary", "--html", "page.html"});
  ASSERT_EQ(run.status, 0) << run.errors << run.output;
  std::string html = ReadFile(root_ + "/page.html");
  ExpectSelfContained(html);
  ExpectUniqueIds(html);
  EXPECT_TRUE(FileExists(root_ + "/view-ran"));
  EXPECT_NE(html.find("<h1>Results of the contest: TRI, TWO</h1>"), std::string::npos);

  // The summary: each task's points, the total and the rank; alice and
  // erin share rank 1, bob is 3rd.
  std::string summary = Between(html, "<tbody id=\"summary-rows\"", "</tbody>");
  struct Row {
    const char* name;
    const char* rank;
    const char* tri;
    const char* two;
    const char* total;
  };
  const Row kRows[] = {{"alice", "1", "4", "4", "8"}, {"erin", "1", "4", "4", "8"},
                       {"bob", "3", "0", "6", "6"}, {"carol", "4", "4", "0", "4"}};
  size_t last = 0;
  for (const Row& r : kRows) {
    size_t at = summary.find(std::string("data-name=\"") + r.name + "\" data-total=\"" + r.total +
                             "\"><td class=\"rank\">" + r.rank + "</td>");
    ASSERT_NE(at, std::string::npos) << r.name << "\n" << summary;
    EXPECT_GE(at, last) << r.name;  // in the order of the ranks
    last = at;
    std::string row = summary.substr(at, summary.find("</tr>", at) - at);
    EXPECT_NE(row.find(std::string("-1\"><a href=\"#t1-c-")), std::string::npos) << row;
    EXPECT_NE(row.find(std::string("\">") + r.tri + "</a>"), std::string::npos) << row;
    EXPECT_NE(row.find(std::string("\">") + r.two + "</a>"), std::string::npos) << row;
  }
  EXPECT_NE(summary.find(">0</a> <span class=\"build\">build failed</span>"), std::string::npos);
  EXPECT_NE(summary.find(">0</a> <span class=\"build\">no program</span>"), std::string::npos);

  // Each task's part with its own matrix, counts and sections.
  EXPECT_NE(html.find("<p id=\"t1-task\">task TRI: 4 tests, 1 item, time limit 2 s, 4 points; 4 "
                      "contestants</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<p id=\"t2-task\">task TWO: 3 tests, 1 item, time limit 1 s, 6 points; 4 "
                      "contestants</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<table id=\"t1-counts\">"), std::string::npos);
  EXPECT_NE(html.find("<table id=\"t2-counts\">"), std::string::npos);
  // Every grade file is complete: no row counts the incomplete ones.
  EXPECT_EQ(html.find("grade file not complete</td>"), std::string::npos);

  // bob's failed build: 0 points, ranked, and the compiler's lines as
  // text, a line each, their control bytes shown.
  std::string bob = Between(html, "<section id=\"t1-c-2\">", "</section>");
  EXPECT_NE(bob.find("<h2>bob, task TRI: 0 of 4 points, rank 4</h2>"), std::string::npos) << bob;
  EXPECT_NE(bob.find("<b>build failed</b>: the source of TRI did not compile"), std::string::npos);
  EXPECT_NE(bob.find("<pre class=\"compiler\">tri.cpp:3:1: error: expected &#39;;&#39; before "
                     "&lt;b&gt;\r\ncompilation terminated.\\x1B[2J</pre>"),
            std::string::npos)
      << bob;
  EXPECT_NE(html.find("<a href=\"#t1-c-2\">bob</a> <span class=\"build\">build failed</span>"),
            std::string::npos);
  // carol's missing program, with what was found instead.
  std::string carol = Between(html, "<section id=\"t2-c-3\">", "</section>");
  EXPECT_NE(carol.find("<b>no program</b> for TWO; found instead: tri.cpp, solution.cpp"),
            std::string::npos)
      << carol;
  EXPECT_NE(carol.find("<h2>carol, task TWO: 0 of 6 points, rank 4</h2>"), std::string::npos);
  EXPECT_NE(carol.find("<td class=\"k5\">HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny!</td>"),
            std::string::npos)
      << carol;

  // alice's crash in TWO: a run error of its own colour, its witness, the
  // runner's signal and milliseconds beside the ticks.
  std::string crash = html.substr(html.find("id=\"t2-cell-1-1\"") - 30, 1200);
  EXPECT_NE(crash.find("class=\"c k8\" id=\"t2-cell-1-1\" data-kind=\"run error\""),
            std::string::npos)
      << crash;
  EXPECT_NE(crash.find("point 4 (2, 3) lies strictly inside"), std::string::npos) << crash;
  EXPECT_NE(crash.find("ended by a signal, a crash"), std::string::npos) << crash;
  EXPECT_NE(crash.find("the runner&#39;s record: signal 11"), std::string::npos) << crash;
  EXPECT_NE(html.find(".k8{background:#e87ab8}"), std::string::npos);
  std::string crashRow = Between(html, "<tr id=\"t2-d-1-1\">", "</tr>");
  EXPECT_NE(crashRow.find("37 ms of 1 s (999 ticks: the run failed; wall 41 ms, 1800 KiB)"),
            std::string::npos)
      << crashRow;
  EXPECT_NE(Between(html, "<tr id=\"t1-d-1-1\">", "</tr>").find("12 ms of 2 s (1 ticks; wall 15 ms, "
                                                                 "2304 KiB)"),
            std::string::npos);
  // erin's wrong answer keeps its kind: the run ended normally.
  EXPECT_NE(html.find("id=\"t2-cell-4-2\" data-kind=\"wrong answer\""), std::string::npos);
  // One picture a contestant in the page: alice's and erin's in TWO.
  EXPECT_EQ(Count(html, "<figure class=\"picture\""), 2u);
  EXPECT_NE(html.find("id=\"t2-pic-1-1\""), std::string::npos);
}

TEST_F(ContestPage, TheConsoleAndTheCsvOfTheContest) {
  ProgramRun table = Score({});
  ASSERT_EQ(table.status, 0) << table.errors;
  EXPECT_NE(table.output.find("Task TRI: 4 tests, 1 item, 4 points\n"), std::string::npos);
  EXPECT_NE(table.output.find("Task TWO: 3 tests, 1 item, 6 points\n"), std::string::npos);
  EXPECT_NE(table.output.find("The contest: 2 tasks, 10 points\n"
                              "rank  contestant  TRI  TWO  total  notes\n"
                              "   1  alice         4    4      8\n"
                              "   1  erin          4    4      8\n"
                              "   3  bob           0    6      6  TRI: build failed: tri.cpp:3:1: "
                              "error: expected ';' before <b>\n"
                              "   4  carol         4    0      4  TWO: no program: found tri.cpp, "
                              "solution.cpp\n"),
            std::string::npos)
      << table.output;

  ProgramRun csv = Score({"--csv"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  std::vector<std::string> lines = Split(csv.output, '\n');
  ASSERT_EQ(lines.size(), 5u) << csv.output;
  std::string head = "rank,contestant,TRI,TWO,total,TRI grade_file,TRI build";
  for (int t = 1; t <= 4; t++) {
    std::string l = "TRI " + std::to_string(t) + ".1";
    head += "," + l + " points," + l + " verdict," + l + " ticks";
  }
  head += ",TWO grade_file,TWO build";
  for (int t = 1; t <= 3; t++) {
    std::string l = "TWO " + std::to_string(t) + ".1";
    head += "," + l + " points," + l + " verdict," + l + " ticks";
  }
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[1].rfind("1,alice,4,4,8,complete,,1,HELYES,1,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3].rfind("3,bob,0,6,6,complete,build failed: tri.cpp:3:1: error: expected ';' "
                           "before <b>,0,HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny!,-1,",
                           0),
            0u)
      << lines[3];
  EXPECT_NE(lines[1].find(",complete,,0,HIBA: van a ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli "
                          "pontja!,999,2,HELYES,1,2,HELYES,1"),
            std::string::npos)
      << lines[1];
  for (const std::string& line : lines) EXPECT_EQ(CsvFields(line).size(), CsvFields(head).size());
  EXPECT_EQ(CsvFields(lines[4])[1], "carol");
  EXPECT_EQ(CsvFields(lines[4])[4], "4");
  EXPECT_NE(lines[4].find(",\"no program: found tri.cpp, solution.cpp\","), std::string::npos);

  // One task by its name: its CSV as before, the build's note in the
  // problem column of the total; its page with plain ids.
  ProgramRun tri = Score({"--task", "tri", "--csv", "--summary", "--html", "tri.html"});
  EXPECT_EQ(tri.status, 0) << tri.errors;
  EXPECT_NE(tri.output.find("\nbob,total,,0,4,,,4 HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny!,complete,"
                            "build failed: tri.cpp:3:1: error: expected ';' before <b>\n"),
            std::string::npos)
      << tri.output;
  std::string triPage = ReadFile(root_ + "/tri.html");
  EXPECT_EQ(triPage.find("summary-rows"), std::string::npos);
  EXPECT_NE(triPage.find("<a href=\"#c-2\">bob</a> <span class=\"build\">build failed</span>"),
            std::string::npos);
  ProgramRun one = Score({"--task", "two", "--summary"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.output.find("TRI"), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("carol            0   6  no program: found tri.cpp, solution.cpp; 3 HIBA: nincs EXE "),
            std::string::npos)
      << one.output;
}

// The public page: kinds, points and times; no witness, test data,
// picture or compiler line, and no test judged again by a view program
// (its verdict rows alone are asked, so that every kind is the task's own).
TEST_F(ContestPage, ThePublicPageHoldsNoWitness) {
  ProgramRun run = Score({"--summary", "--html", "public.html", "--public"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string html = ReadFile(root_ + "/public.html");
  ExpectSelfContained(html);
  EXPECT_FALSE(FileExists(root_ + "/view-ran"));
  EXPECT_FALSE(FileExists(root_ + "/public.pictures"));
  for (const char* absent : {"<svg", "<figure", "picture", "lies strictly inside", "(2, 3)",
                             "witness", "no witness", "tri.cpp", "compilation", "class=\"w\"",
                             "<th>why</th>", "TRI.ki", "TWO.ki", "time file"})
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  // What it does show: the kinds, the points, the times and the builds'
  // kinds.
  EXPECT_NE(html.find("id=\"t2-cell-1-1\" data-kind=\"run error\" title=\"HIBA: van a "
                      "ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli pontja!\"><details><summary>0"
                      "</summary><div class=\"why\"><b>test 1: HIBA: van a ponthalmaznak "
                      "h\xC3\xA1romsz\xC3\xB6gbeli pontja!</b></div>"),
            std::string::npos);
  EXPECT_NE(html.find("37 ms of 1 s (999 ticks: the run failed"), std::string::npos);
  EXPECT_NE(html.find("<b>build failed</b>: the source of TRI did not compile, so there was no "
                      "program to run.</p>"),
            std::string::npos);
  EXPECT_NE(html.find("data-name=\"bob\" data-total=\"6\"><td class=\"rank\">3</td>"),
            std::string::npos);

  // Pictures have no place in it.
  ProgramRun pictures = Score({"--html", "p.html", "--public", "--pictures", "2"});
  EXPECT_EQ(pictures.status, 2);
  EXPECT_NE(pictures.errors.find("a public page (--public) has no pictures"), std::string::npos);
  ProgramRun alone = Score({"--public"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.errors.find("--public goes with --html"), std::string::npos);
}

// The contest's page in the browser: the summary's totals are the CSV's,
// sorting works on it, a click opens the crash's witness (the second
// screenshot shows it open), and the public page opens the verdict alone.
TEST_F(ContestPage, TheContestPageInABrowser) {
  ProgramRun csv = Score({"--csv"});
  ASSERT_EQ(csv.status, 0) << csv.errors;
  std::map<std::string, std::vector<std::string>> fromCsv;
  for (const std::string& line : Split(csv.output, '\n')) {
    std::vector<std::string> f = CsvFields(line);
    if (f.size() > 4 && f[0] != "rank") fromCsv[f[1]] = {f[2], f[3], f[4]};
  }
  ASSERT_EQ(fromCsv.size(), 4u) << csv.output;
  ASSERT_EQ(Score({"--summary", "--html", "page.html"}).status, 0);
  ASSERT_EQ(Score({"--summary", "--html", "public.html", "--public"}).status, 0);
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/python3 is missing (python3-selenium brings it)";

  const std::string shot = root_ + "/contest.png";
  ProgramRun probe = RunProgramFull(
      {"/usr/bin/python3", PAGE_PROBE_PATH, root_ + "/page.html", shot, "t2-cell-1-1"}, root_, "");
  if (probe.exited && probe.status == 3) GTEST_SKIP() << probe.errors;
  ASSERT_TRUE(probe.exited && probe.status == 0) << probe.errors << probe.output;
  std::map<std::string, std::vector<std::string>> summary, facts;
  std::vector<std::vector<std::string>> cells;
  for (const std::string& line : Split(probe.output, '\n')) {
    std::vector<std::string> f = Split(line, '\t');
    if (f.size() < 2) continue;
    if (f[0] == "summary") summary[f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
    else if (f[0] == "cell") cells.push_back(f);
    else if (f[0] == "rows") facts["rows " + f[1]] = std::vector<std::string>(f.begin() + 2, f.end());
    else facts[f[0]] = std::vector<std::string>(f.begin() + 1, f.end());
  }
  // Each task's points and the total as the browser shows them, the CSV's.
  ASSERT_EQ(summary.size(), 4u) << probe.output;
  for (const auto& [name, shown] : summary) {
    ASSERT_EQ(shown.size(), 3u) << name;
    std::vector<std::string> points = shown;
    for (std::string& p : points) p = p.substr(0, p.find(' '));  // "0 build failed"
    EXPECT_EQ(points, fromCsv[name]) << name;
  }
  EXPECT_EQ(summary["bob"][0], "0 build failed");
  EXPECT_EQ(summary["carol"][1], "0 no program");
  EXPECT_EQ(facts["rows initial"], (std::vector<std::string>{"alice", "8", "erin", "8", "bob", "6",
                                                             "carol", "4"}));
  EXPECT_EQ(facts["rows by-name"], (std::vector<std::string>{"alice", "8", "bob", "6", "carol",
                                                             "4", "erin", "8"}));
  EXPECT_EQ(facts["rows by-total"], facts["rows initial"]);

  // The crash's witness, opened by the click.
  EXPECT_EQ(facts["witness-before"], std::vector<std::string>{"0"});
  ASSERT_EQ(facts["witness-after"].size(), 2u);
  EXPECT_EQ(facts["witness-after"][0], "1");
  EXPECT_NE(facts["witness-after"][1].find("point 4 (2, 3) lies strictly inside"), std::string::npos);
  // The cells of both tasks, each in its kind's colour where the first
  // screenshot holds it; the crash in the run error's.
  Image image;
  ASSERT_TRUE(ReadPng(shot, image));
  EXPECT_EQ(cells.size(), 4u * 4 + 4u * 3);
  int seen = 0;
  for (const auto& c : cells) {
    int x = static_cast<int>(std::stod(c[3])) + 4, y = static_cast<int>(std::stod(c[4])) + 4;
    if (y >= image.Height) continue;
    EXPECT_EQ(PixelHex(image, x, y), kKindColour.at(c[2])) << c[1] << " " << c[2];
    seen++;
  }
  EXPECT_GE(seen, 16);  // TRI's matrix at least
  // The second screenshot, with the witness open: its box's border where
  // the browser says the box is.
  ASSERT_EQ(facts["opened"].size(), 7u) << probe.output;
  EXPECT_EQ(facts["opened"][0], root_ + "/contest-open.png");
  Image open;
  ASSERT_TRUE(ReadPng(facts["opened"][0], open));
  int bx = static_cast<int>(std::stod(facts["opened"][1])) + 1;
  int by = static_cast<int>(std::stod(facts["opened"][2])) + 1;
  ASSERT_TRUE(bx < open.Width && by < open.Height) << bx << " " << by;
  EXPECT_EQ(PixelHex(open, bx, by), "#333333");
  EXPECT_GT(std::stod(facts["opened"][3]), 100);
  // The crashed cell itself, scrolled into view for the click: the run
  // error's colour.
  int cx = static_cast<int>(std::stod(facts["opened"][5])) + 4;
  int cy = static_cast<int>(std::stod(facts["opened"][6])) + 4;
  ASSERT_TRUE(cx < open.Width && cy < open.Height) << cx << " " << cy;
  EXPECT_EQ(PixelHex(open, cx, cy), kKindColour.at("run error"));

  // The public page: the click opens the verdict alone.
  ProgramRun pub = RunProgramFull({"/usr/bin/python3", PAGE_PROBE_PATH, root_ + "/public.html",
                                   root_ + "/public.png", "t2-cell-1-1"},
                                  root_, "");
  ASSERT_TRUE(pub.exited && pub.status == 0) << pub.errors << pub.output;
  std::string opened;
  for (const std::string& line : Split(pub.output, '\n'))
    if (line.rfind("witness-after\t", 0) == 0) opened = line;
  EXPECT_EQ(opened, "witness-after\t1\ttest 1: HIBA: van a ponthalmaznak h\xC3\xA1romsz\xC3\xB6gbeli "
                    "pontja!");
  EXPECT_NE(pub.output.find("pictures\t0\n"), std::string::npos);
}

// The largest contest the page is made for: 300 contestants, 20 tests, every
// answer wrong, each test of 10 000 points that fill every cell of the zoom
// and of the whole view (less the window's margin), so that every picture
// is about as large as one can be.
TEST_F(PageText, ThreeHundredContestantsOfTwentyTestsStayUnderTheBound) {
  // The corners a = 1, b = 2 and the answer c = 3 span most of the box of
  // the set, 10 000 points scattered over it by a fixed linear
  // congruential sequence: both windows are full of points.
  std::vector<std::string> lines = {"10000 300000 300000 1 2", "100000 100000", "900000 100000",
                                    "100000 900000"};
  uint64_t state = 12345;
  for (int i = 4; i <= 10000; i++) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t x = (state >> 33) % 1000000;
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t y = (state >> 33) % 1000000;
    lines.push_back(std::to_string(x) + " " + std::to_string(y));
  }
  std::string scattered = Crlf(lines);
  WriteFile(judge_ + "/verseny.dat", Catalogue(20, "1.0"));
  for (int t = 1; t <= 20; t++) WriteFile(judge_ + "/TRI.be" + TestIdOf(t), scattered);
  std::vector<OneItemTest> tests(20, OneItemTest{0, kInside, 17});
  std::string grades = OneItemGrades(tests);
  std::vector<std::string> names;
  for (int i = 1; i <= 300; i++) {
    std::string name = "contestant-with-a-long-name-" + std::to_string(i);
    std::string dir = Contestant(name, grades);
    for (int t = 1; t <= 20; t++) WriteFile(dir + "/TRI.ki" + TestIdOf(t), "3\r\n");
    names.push_back(name);
  }
  int status = 0;
  std::string html = Page(names, &status);
  EXPECT_EQ(status, 0);
  // The bound the scorer's documentation states: 16 MiB.
  EXPECT_LT(html.size(), size_t{16} << 20) << html.size();
  printf("the page of 300 contestants and 20 tests: %zu bytes\n", html.size());
  EXPECT_EQ(Count(html, "<figure class=\"picture\""), 300u);
  EXPECT_EQ(Count(html, "data-kind=\"wrong answer\" title="), 300u * 20);
  // Each picture within its own bound, 24 KB.
  size_t largest = 0;
  for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
    largest = std::max(largest, html.find("</svg>", at) - at);
  EXPECT_LT(largest, size_t{24} << 10);
  EXPECT_GT(largest, size_t{16} << 10);  // the points did fill the cells
  printf("the largest picture: %zu bytes\n", largest);
}

// The bound is the page's whatever the number of tasks its 20 test columns
// are spread over and whatever the pictures asked for: three tasks of 7, 7
// and 6 tests, every answer wrong, with --pictures 20, hold it. The
// pictures past a contestant's first are files beside the page; what the
// page holds of each is its link.
TEST_F(PageText, ThreeTasksOfThreeHundredContestantsStayUnderTheBound) {
  std::vector<std::string> lines = {"10000 300000 300000 1 2", "100000 100000", "900000 100000",
                                    "100000 900000"};
  uint64_t state = 12345;
  for (int i = 4; i <= 10000; i++) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t x = (state >> 33) % 1000000;
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t y = (state >> 33) % 1000000;
    lines.push_back(std::to_string(x) + " " + std::to_string(y));
  }
  std::string scattered = Crlf(lines);
  const std::vector<std::pair<std::string, int>> kTasks = {{"TRI", 7}, {"TRB", 7}, {"TRC", 6}};
  std::vector<std::string> catalogue = {"3"};
  for (const auto& [task, tests] : kTasks) {
    std::string points;
    for (int t = 0; t < tests; t++) points += " 1";
    catalogue.insert(catalogue.end(), {task, "1.0", std::to_string(tests), "1", points});
    for (int t = 1; t <= tests; t++) WriteFile(judge_ + "/" + task + ".be" + TestIdOf(t), scattered);
    if (task != "TRI") {
      ASSERT_EQ(symlink(DRAW_TRIANGLE_PATH, (judge_ + "/" + task + ".view").c_str()), 0);
    }
  }
  WriteFile(judge_ + "/verseny.dat", Crlf(catalogue));
  std::vector<std::string> names;
  for (int i = 1; i <= 300; i++) {
    std::string name = "contestant-with-a-long-name-" + std::to_string(i);
    std::string dir = Contestant(name, "");
    for (const auto& [task, tests] : kTasks) {
      WriteFile(dir + "/" + task + ".grd",
                OneItemGrades(std::vector<OneItemTest>(tests, OneItemTest{0, kInside, 17})));
      for (int t = 1; t <= tests; t++) WriteFile(dir + "/" + task + ".ki" + TestIdOf(t), "3\r\n");
    }
    names.push_back(name);
  }
  int status = 0;
  std::string html = Page(names, &status, {"--pictures", "20"});
  EXPECT_EQ(status, 0);
  EXPECT_LT(html.size(), size_t{16} << 20) << html.size();
  printf("the page of 3 tasks of 300 contestants and 20 tests in all, --pictures 20: %zu bytes\n",
         html.size());
  EXPECT_EQ(Count(html, "<figure class=\"picture\""), 300u);
  EXPECT_EQ(Count(html, "href=\"page.pictures/"), 300u * 20 - 300);
  EXPECT_EQ(Count(html, "data-kind=\"wrong answer\" title="), 300u * 20);
  EXPECT_TRUE(FileExists(root_ + "/page.pictures/t3-pic-300-6.svg"));
}

}  // namespace
