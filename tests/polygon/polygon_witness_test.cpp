// The witness lines of the point-in-polygon check, word for word: one row
// for every kind of verdict and every place of q, judged by the task's own
// check in a child process (a fault of the test data ends the run), and the
// longest line held to the witness's 255 bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "tasks/polygon/polygon.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

namespace {

void WriteWitnessAndEnd(uint16_t number) {
  NotePolygonFatal(number);
  WriteStr(StdOutput(), PolygonWitnessLine(LastPolygonWitness()), 0);
  EndWrite(StdOutput());
  EndRun(0);
}

std::string WitnessOf(const std::string& input, const std::string& output) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/test.in", input);
  WriteFile(dir + "/team.out", output);
  ChildResult child = RunInChild([&] {
    SetFatalHandler(WriteWitnessAndEnd);
    if (PrepareOneTest((dir + "/test.in").c_str(), (dir + "/team.out").c_str()) != kOneTestReady)
      return;
    CheckPolygonTest();
    WriteStr(StdOutput(), PolygonWitnessLine(LastPolygonWitness()), 0);
    EndWrite(StdOutput());
  });
  RemoveTree(dir);
  EXPECT_TRUE(child.exited && child.status == 0);
  return child.output;
}

const std::string kSquare = "0 0\r\n4 0\r\n4 4\r\n0 4\r\n";

std::string Square(int qx, int qy) {
  return "4 " + std::to_string(qx) + " " + std::to_string(qy) + "\r\n" + kSquare;
}

TEST(PolygonWitness, SaysWhereQLiesAndWhy) {
  struct Row {
    std::string input, output, line;
  };
  const std::vector<Row> rows = {
      {Square(2, 2), "-1",
       "the answer -1 (inside) is right: q (2, 2) lies strictly inside: the segment from q to R "
       "(-1, 0), left of every vertex at the highest vertex level below q, crosses 1 side (odd; "
       "side 4 first)"},
      {Square(5, 2), "-1",
       "the answer -1 (inside) is wrong: q (5, 2) lies strictly outside: the segment from q to R "
       "(-1, 0), left of every vertex at the highest vertex level below q, crosses 2 sides (even; "
       "side 2 first)"},
      {Square(-1, 2), "0",
       "the answer 0 (on the border) is wrong: q (-1, 2) lies strictly outside: the segment from q "
       "to R (-1, 0), left of every vertex at the highest vertex level below q, crosses no side"},
      {Square(2, -1), "-1",
       "the answer -1 (inside) is wrong: q (2, -1) lies strictly outside the polygon of 4 "
       "vertices: no vertex lies below it, and it lies on no side"},
      {Square(4, 4), "1",
       "the answer 1 (outside) is wrong: q (4, 4) is vertex 3 (4, 4) of the polygon of 4 "
       "vertices, on its border"},
      {Square(0, 2), "1",
       "the answer 1 (outside) is wrong: q (0, 2) lies on side 4 of the polygon of 4 vertices, "
       "from vertex 4 (0, 4) to vertex 1 (0, 0)"},
      {Square(2, 2), "1.5", "the answer's first token, \"1.5\" at offset 0, is not an integer"},
      {Square(2, 2), "  \"in\\side\"",
       "the answer's first token, \"\\x22in\\x5Cside\\x22\" at offset 2, is not an integer"},
      {Square(2, 2), "", "the output is empty: no answer (an empty output is not taken as 0)"},
      {Square(2, 2), " \r\n",
       "the output holds only blanks (3 bytes): no answer (an empty output is not taken as 0)"},
      {Square(2, 2), "\x1A-1",
       "the output holds no number before its end marker (byte 26 at offset 0): no answer (an "
       "empty output is not taken as 0)"},
      {Square(2, 2), "3", "the answer 3 is none of -1 (inside), 0 (on the border), 1 (outside)"},
      {Square(2, 2), "$10",
       "the answer \"$10\" reads as 16 is none of -1 (inside), 0 (on the border), 1 (outside)"},
      {"2 0 0\r\n0 0\r\n1 1\r\n", "0",
       "the test input gives n = 2; a test's polygon has 3..100000 vertices"},
      {"3 0 0\r\n0 0\r\n5 0\r\n0 -1518500249\r\n", "1",
       "the test input gives vertex 3 (0, -1518500249), beyond +-1518500248, the bound within "
       "which q is located exactly"},
      {"3 1518500249 0\r\n0 0\r\n5 0\r\n0 5\r\n", "1",
       "the test input gives q (1518500249, 0), beyond +-1518500248, the bound within which q is "
       "located exactly"},
      {"4 2 2\r\n0 0\r\n4 0\r\n4 y\r\n0 4\r\n", "-1",
       "fatal error 106: a value of the test input is not a valid number, on the line of vertex 3, "
       "before offset 20"},
      {"4 2 z\r\n" + kSquare, "-1",
       "fatal error 106: a value of the test input is not a valid number, on its first line, "
       "before offset 5"},
  };
  for (const Row& r : rows) EXPECT_EQ(WitnessOf(r.input, r.output), r.line) << Escape(r.input);
}

// Coordinates of ten digits and counts of six: the longest lines, whole. A
// floor at -b and a saw of 99 998 teeth above it from x = b leftwards, the
// teeth's points alternately at b and just above the floor; q inside the
// first tooth, its segment to the far point crossing nearly every side.
TEST(PolygonWitness, TheLongestLinesFit) {
  const long long b = 1518500248;
  const long long step = 2 * b / 99997;
  std::string saw = "100000 " + std::to_string(b - 1) + " 0\r\n";
  saw += std::to_string(-b) + " " + std::to_string(-b) + "\r\n";
  saw += std::to_string(b) + " " + std::to_string(-b) + "\r\n";
  for (long long j = 0; j < 99998; j++)
    saw += std::to_string(b - j * step) + " " + std::to_string(j % 2 == 0 ? b : -b + 10) + "\r\n";
  for (const char* answer : {"-1", "0", "1"}) {
    const std::string line = WitnessOf(saw, answer);
    EXPECT_LE(line.size(), 255u);
    EXPECT_NE(line.find("R (-1518500249, -1518500238)"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 6), "first)") << line;
  }
}

}  // namespace
