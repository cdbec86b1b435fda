// The point-in-polygon task's view program: the full picture of a judged
// test (its header, both views, the witness drawn), rendered by the SVG
// library's own converter where it is installed; the results page's compact
// pictures, small whatever the test; a test whose reading ends the check,
// drawn as far as it was read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tasks/polygon/polygon_data.h"
#include "tests/support/child_process.h"

namespace {

const std::string kView = POLYGON_VIEW_PATH;

struct Files {
  std::string dir, input, answer;
};

Files Write(const std::string& input, const std::string& answer) {
  Files f;
  f.dir = MakeTempDir();
  f.input = f.dir + "/test.in";
  f.answer = f.dir + "/team.out";
  WriteFile(f.input, input);
  WriteFile(f.answer, answer);
  return f;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PolygonView, DrawsAWrongAnswerWithItsWitness) {
  // The U shape, q in the notch, answered "inside".
  Files f = Write("8 3 4\r\n0 0\r\n6 0\r\n6 6\r\n4 6\r\n4 2\r\n2 2\r\n2 6\r\n0 6\r\n", "-1\r\n");
  ChildResult run = RunProgram({kView, "-o", f.dir + "/p.svg", f.input, f.answer}, f.dir);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  const std::string svg = ReadFile(f.dir + "/p.svg");
  EXPECT_EQ(svg.substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_TRUE(Has(svg, "HIBA: a q pont a soksz\xC3\xB6g\xC3\xB6n k\xC3\xADv\xC3\xBCl van!"));
  EXPECT_TRUE(Has(svg, "crosses 2 sides (even; side 6 first)"));
  EXPECT_TRUE(Has(svg, "stroke-dasharray=\"6 4\""));  // q to the far point
  EXPECT_TRUE(Has(svg, "#c000c0"));                   // the crossed sides
  EXPECT_TRUE(Has(svg, "zoom about q"));
  EXPECT_EQ(svg.find('\n'), svg.find("\r\n") + 1);    // CR LF line ends
  if (access("/usr/bin/rsvg-convert", X_OK) == 0) {
    ChildResult render =
        RunProgram({"/usr/bin/rsvg-convert", "-o", f.dir + "/p.png", f.dir + "/p.svg"}, f.dir);
    EXPECT_TRUE(render.exited && render.status == 0);
    const std::string png = ReadFile(f.dir + "/p.png");
    ASSERT_GT(png.size(), 24u);
    // The PNG's header: 1600 x 1000.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x06\x40\0\0\x03\xE8", 8));
  }
  RemoveTree(f.dir);
}

TEST(PolygonView, DrawsQOnASideAndAtAVertex) {
  for (const char* q : {"2 0", "4 4"}) {
    Files f = Write("4 " + std::string(q) + "\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n", "1\r\n");
    ChildResult run = RunProgram({kView, f.input, f.answer}, f.dir);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.output, "HIBA: a q pont a soksz\xC3\xB6g hat\xC3\xA1r\xC3\xA1n van!")) << q;
    EXPECT_TRUE(Has(run.output, "#c000c0")) << q;
    RemoveTree(f.dir);
  }
}

TEST(PolygonView, DrawsATestAsFarAsItWasRead) {
  Files f = Write("6 1 1\r\n0 0\r\n4 0\r\n4 4\r\n4 x\r\n", "-1\r\n");
  ChildResult run = RunProgram({kView, f.input, f.answer}, f.dir);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.output, "the check ended the run with fatal error 106"));
  EXPECT_TRUE(Has(run.output, "(3 of 6 vertices read)"));
  RemoveTree(f.dir);
}

// The fields of --page: for each test "ok", the verdict, the witness and
// the compact picture, each ended by a zero byte.
std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at = bytes.find('\0'); at != std::string::npos; at = bytes.find('\0', start)) {
    fields.push_back(bytes.substr(start, at - start));
    start = at + 1;
  }
  return fields;
}

TEST(PolygonView, CompactPicturesStaySmallAtTheLargestTests) {
  const std::string dir = MakeTempDir();
  std::vector<std::string> args = {kView, "--page"};
  const std::vector<std::string>& kinds = poly::GeneratorKinds();
  for (size_t i = 0; i < kinds.size(); i++) {
    poly::Test t;
    ASSERT_TRUE(poly::Generate(5, 100000, kinds[i], t));
    const std::string in = dir + "/" + kinds[i] + ".in", out = dir + "/" + kinds[i] + ".out";
    WriteFile(in, poly::FormatTest(t));
    WriteFile(out, poly::FormatAnswer(poly::LocateByWinding(t) == 1 ? -1 : 1));
    args.insert(args.end(), {"p" + std::to_string(i) + "-", in, out});
  }
  ChildResult run = RunProgram(args, dir);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> fields = Fields(run.output);
  ASSERT_EQ(fields.size(), 4 * kinds.size());
  for (size_t i = 0; i < kinds.size(); i++) {
    EXPECT_EQ(fields[4 * i], "ok") << kinds[i];
    EXPECT_EQ(fields[4 * i + 1].substr(0, 16), "HIBA: a q pont a") << kinds[i];
    EXPECT_TRUE(Has(fields[4 * i + 2], "is wrong: q (")) << kinds[i];
    const std::string& svg = fields[4 * i + 3];
    EXPECT_EQ(svg.substr(0, 4), "<svg") << kinds[i];
    EXPECT_LT(svg.size(), 24u * 1024u) << kinds[i];
    EXPECT_TRUE(Has(svg, "id=\"p" + std::to_string(i) + "-whole\"")) << kinds[i];
  }
  RemoveTree(dir);
}

}  // namespace
