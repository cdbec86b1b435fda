// The hull check on tables of cases, one test judged in this process at a
// time with both items: the verdict and result of each item and the witness
// line. The degenerate hulls, repeated and collinear points, the turns and
// the winding of the list, every malformed answer; a fatal error of the
// check in a child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "tasks/hull/hull.h"
#include "tests/hull/hull_verdicts.h"
#include "tests/support/child_process.h"

namespace {

struct Judged {
  std::string Count, List, Witness;
  int CountResult, ListResult;
};

std::string Text(const VerdictText& v) {
  return std::string(reinterpret_cast<const char*>(v.Bytes), v.Length);
}

struct Case {
  const char* name;
  std::string input, output;
  std::string count, list;  // the verdicts of items 1 and 2
  std::string witness;      // the whole witness line
};

class HullCases : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool started = false;
    if (!started) StartTextFiles();
    started = true;
  }
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    CloseText(InputFile);
    CloseText(OutputFile);
    ErrorNumber = 0;
    RemoveTree(dir_);
  }

  // Judges one test with `items` items (2: the task's own; 1: the whole
  // answer in item 1).
  Judged Judge(const std::string& input, const std::string& output, int items = 2) {
    WriteFile(dir_ + "/test.in", input);
    WriteFile(dir_ + "/answer", output);
    CloseText(InputFile);
    CloseText(OutputFile);
    ErrorNumber = 0;
    EXPECT_EQ(PrepareOneTest((dir_ + "/test.in").c_str(), (dir_ + "/answer").c_str()),
              kOneTestReady);
    Task.ItemCount = items;
    for (int item = 1; item <= 2; item++) {
      Task.Results[item][1] = 0;
      Task.Messages[item][1].Length = 0;
      Task.Kinds[item][1] = nullptr;
    }
    hull::CheckTest();
    EXPECT_EQ(ErrorNumber, 0);
    Judged j{Text(Task.Messages[1][1]), Text(Task.Messages[2][1]), "", Task.Results[1][1],
             Task.Results[2][1]};
    for (int item = 1; item <= items; item++) {
      const VerdictRow* row = Task.Kinds[item][1];
      EXPECT_NE(row, nullptr);
      if (row != nullptr) {
        EXPECT_EQ(row->Text, Text(Task.Messages[item][1]));
      }
    }
    const ByteString line = hull::WitnessLine(hull::LastWitness());
    j.Witness = std::string(reinterpret_cast<const char*>(line.Bytes), line.Length);
    return j;
  }

  // Judges every case with both items.
  void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Judged j = Judge(c.input, c.output);
      EXPECT_EQ(j.Count, c.count);
      EXPECT_EQ(j.List, c.list);
      EXPECT_EQ(j.CountResult, c.count == kRight ? 1 : 0);
      EXPECT_EQ(j.ListResult, c.list == kRight ? 1 : 0);
      EXPECT_EQ(j.Witness, c.witness);
    }
  }

  std::string dir_;
};

// The square with a point inside, the midpoint of its lower edge and a
// copy of a corner: 1 (0,0) 2 (4,0) 3 (4,4) 4 (0,4) 5 (2,2) 6 (2,0) 7 (4,4).
const std::string kSquare = Points({"0 0", "4 0", "4 4", "0 4", "2 2", "2 0", "4 4"});

TEST_F(HullCases, RightListsOfTheSquare) {
  const std::string right =
      "h = 4 is right; the list turns strictly left at each corner, goes around once and holds "
      "every point: it is the hull";
  RunTable({
               {"from the least corner", kSquare, "4\r\n1 2 3 4\r\n", kRight, kRight, right},
               {"from another corner", kSquare, "4\n3 4 1 2", kRight, kRight, right},
               // Either of two equal points stands for their corner.
               {"the copy of a corner", kSquare, "4\r\n1 2 7 4\r\n", kRight, kRight, right},
               {"one value a line", kSquare, "4\r\n2\r\n3\r\n4\r\n1\r\n", kRight, kRight, right},
               {"words after the list", kSquare, "4\r\n1 2 3 4 and more\r\n", kRight, kRight,
                right},
           });
}

TEST_F(HullCases, ListsThatAreNotTheHull) {
  RunTable({
          {"the midpoint of an edge as a corner", kSquare, "5\r\n1 6 2 3 4\r\n", kWrongCount,
           kExtra,
           "h = 5, the hull has 4 corners; the turn at corner 2 = 6 (2, 0), from 1 (0, 0) to 2 "
           "(4, 0): the corner lies between its neighbours, on one line"},
          {"clockwise", kSquare, "4\r\n1 4 3 2\r\n", kRight, kClockwise,
           "h = 4 is right; every turn is clockwise: the corners run clockwise, not "
           "counter-clockwise"},
          {"a corner missing", kSquare, "3\r\n1 2 3\r\n", kWrongCount, kPointOutside,
           "h = 3, the hull has 4 corners; point 4 (0, 4) lies outside the edge from corner 3 = "
           "3 (4, 4) to corner 1 = 1 (0, 0): a corner is missing"},
          {"an inner point for a corner", kSquare, "4\r\n1 2 5 4\r\n", kRight, kExtra,
           "h = 4 is right; the turn at corner 3 = 5 (2, 2), from 2 (4, 0) to 4 (0, 4): the "
           "corner lies between its neighbours, on one line"},
          {"an inner point off the diagonal",
           Points({"0 0", "4 0", "4 4", "0 4", "1 2"}), "4\r\n1 2 5 4\r\n", kRight, kNotConvex,
           "h = 4 is right; the turn at corner 3 = 5 (1, 2), from 2 (4, 0) to 4 (0, 4), is "
           "clockwise: the corner is no corner of the hull"},
          {"two corners exchanged", kSquare, "4\r\n1 3 2 4\r\n", kRight, kNotConvex,
           "h = 4 is right; the turn at corner 2 = 3 (4, 4), from 1 (0, 0) to 2 (4, 0), is "
           "clockwise: the corner is no corner of the hull"},
          {"a corner and its copy", kSquare, "5\r\n1 2 3 7 4\r\n", kWrongCount, kExtra,
           "h = 5, the hull has 4 corners; the turn at corner 3 = 3 (4, 4), from 2 (4, 0) to 7 "
           "(4, 4): the corner repeats a neighbour's point"},
          {"a corner twice", kSquare, "5\r\n1 2 3 4 1\r\n", kWrongCount, kExtra,
           "h = 5, the hull has 4 corners; the turn at corner 1 = 1 (0, 0), from 1 (0, 0) to 2 "
           "(4, 0): the corner repeats a neighbour's point"},
          {"h = 1 for the square", kSquare, "1\r\n5\r\n", kWrongCount, kPointOutside,
           "h = 1, the hull has 4 corners; point 1 (0, 0) differs from the one corner 5 (2, 2)"},
          {"h = 2 for the square", kSquare, "2\r\n1 3\r\n", kWrongCount, kPointOutside,
           "h = 2, the hull has 4 corners; point 2 (4, 0) lies off the line of the ends 1 (0, 0) "
           "and 3 (4, 4): the hull is no segment"},
      });
}

// A five-pointed star turns left at every corner but goes around twice.
TEST_F(HullCases, TheStarWindsTwice) {
  const std::string pentagon = Points({"0 -10", "10 -3", "6 9", "-6 9", "-10 -3"});
  RunTable({
               {"the pentagon", pentagon, "5\r\n1 2 3 4 5\r\n", kRight, kRight,
                "h = 5 is right; the list turns strictly left at each corner, goes around once "
                "and holds every point: it is the hull"},
               {"the star", pentagon, "5\r\n1 3 5 2 4\r\n", kRight, kNotConvex,
                "h = 5 is right; every turn is counter-clockwise, but the polygon goes around 2 "
                "times, not once"},
               {"the pentagon twice",
                Points({"0 -10", "10 -3", "6 9", "-6 9", "-10 -3", "0 0", "0 0", "1 1", "1 1",
                        "0 0"}),
                "10\r\n1 2 3 4 5 1 2 3 4 5\r\n", kWrongCount, kNotConvex,
                "h = 10, the hull has 5 corners; every turn is counter-clockwise, but the polygon "
                "goes around 2 times, not once"},
           });
}

TEST_F(HullCases, DegenerateHulls) {
  const std::string same = Points({"3 3", "3 3", "3 3"});
  const std::string line = Points({"2 4", "0 0", "1 2", "3 6", "1 2"});
  RunTable({
          {"one point", Points({"-5 7"}), "1\r\n1\r\n", kRight, kRight,
           "h = 1 is right; all 1 point is 1 (-5, 7)"},
          {"equal points, any of them", same, "1\r\n2\r\n", kRight, kRight,
           "h = 1 is right; all 3 points are 2 (3, 3)"},
          {"equal points, two of them", same, "2\r\n1 2\r\n", kWrongCount, kExtra,
           "h = 2, the hull has 1 corner; the two corners 1 (3, 3) and 2 (3, 3) are one point"},
          {"equal points, three of them", same, "3\r\n1 2 3\r\n", kWrongCount, kExtra,
           "h = 3, the hull has 1 corner; the turn at corner 1 = 1 (3, 3), from 3 (3, 3) to 2 "
           "(3, 3): the corner repeats a neighbour's point"},
          {"a line, its ends", line, "2\r\n2 4\r\n", kRight, kRight,
           "h = 2 is right; every point lies on the segment from 2 (0, 0) to 4 (3, 6)"},
          {"a line, its ends the other way", line, "2\r\n4 2\r\n", kRight, kRight,
           "h = 2 is right; every point lies on the segment from 4 (3, 6) to 2 (0, 0)"},
          {"a line, an end missing", line, "2\r\n2 1\r\n", kRight, kPointOutside,
           "h = 2 is right; point 4 (3, 6) lies on the line beyond corner 2 = 1 (2, 4), which "
           "is no end"},
          {"a line, the first end inside", line, "2\r\n3 4\r\n", kRight, kPointOutside,
           "h = 2 is right; point 2 (0, 0) lies on the line beyond corner 1 = 3 (1, 2), which "
           "is no end"},
          {"a line as a triangle", line, "3\r\n2 3 4\r\n", kWrongCount, kExtra,
           "h = 3, the hull has 2 corners; the turn at corner 1 = 2 (0, 0), from 4 (3, 6) to 3 "
           "(1, 2): the list doubles back along one line"},
          {"a line as one point", line, "1\r\n2\r\n", kWrongCount, kPointOutside,
           "h = 1, the hull has 2 corners; point 1 (2, 4) differs from the one corner 2 (0, 0)"},
      });
}

// The cases at which the geometry unit's scan from its pivot keeps a point
// that is no corner: the check has nothing of the kind.
TEST_F(HullCases, WhereTheScanFromThePivotKeepsTooMuch) {
  RunTable({
          {"the pivot repeated", Points({"0 0", "0 0", "2 0", "0 2"}), "3\r\n2 3 4\r\n", kRight,
           kRight,
           "h = 3 is right; the list turns strictly left at each corner, goes around once and "
           "holds every point: it is the hull"},
          {"the pivot and its copy as corners", Points({"0 0", "0 0", "2 0", "0 2"}),
           "4\r\n1 2 3 4\r\n", kWrongCount, kExtra,
           "h = 4, the hull has 3 corners; the turn at corner 1 = 1 (0, 0), from 4 (0, 2) to 2 "
           "(0, 0): the corner repeats a neighbour's point"},
          {"a point on the first edge",
           Points({"4 4", "0 4", "4 0", "0 0", "2 0", "4 2", "2 4", "0 2"}),
           "5\r\n4 5 3 1 2\r\n", kWrongCount, kExtra,
           "h = 5, the hull has 4 corners; the turn at corner 2 = 5 (2, 0), from 4 (0, 0) to 3 "
           "(4, 0): the corner lies between its neighbours, on one line"},
          {"three collinear points", Points({"0 0", "1 1", "2 2"}), "2\r\n1 3\r\n", kRight,
           kRight, "h = 2 is right; every point lies on the segment from 1 (0, 0) to 3 (2, 2)"},
          {"a point on the edge back to the pivot", Points({"0 0", "3 0", "0 1", "0 2"}),
           "3\r\n1 2 4\r\n", kRight, kRight,
           "h = 3 is right; the list turns strictly left at each corner, goes around once and "
           "holds every point: it is the hull"},
      });
}

TEST_F(HullCases, MalformedAnswers) {
  RunTable({
          {"no number", kSquare, "abc", kBadForm, kBadForm,
           "the answer's first token, \"abc\" at offset 0, is not an integer"},
          {"empty", kSquare, "", kWrongCount, kBadHullCount,
           "h = 0, the hull has 4 corners; the output is empty: h reads as 0, not within 1..7, "
           "so no list is read"},
          {"a count beyond n", kSquare, "8 1 2 3 4", kWrongCount, kBadHullCount,
           "h = 8, the hull has 4 corners; the count 8 is not within 1..7, so no list is read"},
          {"a count in hexadecimal", kSquare, "$0 1 2 3 4", kWrongCount, kBadHullCount,
           "h = 0, the hull has 4 corners; the count \"$0\" (reads as 0) is not within 1..7, so "
           "no list is read"},
          {"the list ends early", kSquare, "4\r\n1 2 3\r\n", kRight, kBadIndex,
           "h = 4 is right; the output ends (at offset 10) after 3 of the 4 corners"},
          {"an end marker in the list", kSquare, "4\r\n1 2\x1A 3 4", kRight, kBadIndex,
           "h = 4 is right; the output's end marker (byte 26 at offset 6) after 2 of the 4 "
           "corners"},
          {"an index beyond n", kSquare, "4\r\n1 2 3 9\r\n", kRight, kBadIndex,
           "h = 4 is right; corner 4 of the list, 9, is not a point number within 1..7"},
          {"an index of zero", kSquare, "4\r\n0 2 3 4\r\n", kRight, kBadIndex,
           "h = 4 is right; corner 1 of the list, 0, is not a point number within 1..7"},
          {"an index that is no number", kSquare, "4\r\n1 2 x3 4\r\n", kRight, kBadForm,
           "h = 4 is right; corner 3 of the list, \"x3\" at offset 7, is not an integer"},
      });
}

TEST_F(HullCases, TestDataWithoutPoints) {
  for (const std::string n : {"0", "100001", "-1"}) {
    const Judged j = Judge(n + "\r\n0 0\r\n", "1\r\n1\r\n");
    EXPECT_EQ(j.Count, kBadPoints);
    EXPECT_EQ(j.List, kBadPoints);
    EXPECT_EQ(j.Witness, "the test input gives n = " + n + "; a test holds 1..100000 points");
  }
}

// A run of one item (a door's, or a catalogue entry of one item): item 1
// judges the whole answer, with the list's verdict.
TEST_F(HullCases, OneItemJudgesTheWholeAnswer) {
  struct OneItem {
    std::string output, verdict;
  };
  for (const OneItem& c : std::vector<OneItem>{{"4\r\n1 2 3 4\r\n", kRight},
                                               {"4\r\n1 4 3 2\r\n", kClockwise},
                                               {"3\r\n1 2 3\r\n", kPointOutside},
                                               {"5\r\n1 6 2 3 4\r\n", kExtra},
                                               {"x", kBadForm},
                                               {"", kBadHullCount}}) {
    SCOPED_TRACE(c.output);
    const Judged j = Judge(kSquare, c.output, 1);
    EXPECT_EQ(j.Count, c.verdict);
    EXPECT_EQ(j.CountResult, c.verdict == kRight ? 1 : 0);
    EXPECT_EQ(j.List, "");
  }
}

// Coordinates beyond the bound: an orientation product leaves the 64-bit
// range, the run ends with 215, and the witness says where.
TEST_F(HullCases, OverflowEndsTheRun) {
  WriteFile(dir_ + "/test.in",
            Points({"-2147483648 -2147483648", "2147483647 -2147483648", "-2147483648 2147483647"}));
  WriteFile(dir_ + "/answer", "3\r\n1 2 3\r\n");
  const std::string in = dir_ + "/test.in", out = dir_ + "/answer";
  ChildResult child = RunInChild([&] {
    SetFatalHandler([](uint16_t number) {
      hull::NoteFatalInCheck(number);
      WriteStr(StdOutput(), hull::WitnessLine(hull::LastWitness()), 0);
      EndWrite(StdOutput());
      EndRun(0);
    });
    if (PrepareOneTest(in.c_str(), out.c_str()) != kOneTestReady) return;
    hull::CheckTest();
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output,
            "fatal error 215: an orientation product left the 64-bit range while turning at the "
            "corners: the coordinates lie too far apart (keep them within +-1518500249)");
}

}  // namespace
