// The tables of verdict kinds, walked row by row: every row is found by its
// own text, is sorted by every reader (the doors' outcome), and belongs to
// the family of texts its class says; and the check's test-data rule, which
// the input validator shares.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "programs/door.h"
#include "tasks/triangle/triangle.h"
#include "kvalor/kvalor.h"

namespace {

std::vector<const VerdictRow*> AllRows() {
  std::vector<const VerdictRow*> rows;
  for (const VerdictRow& row : kTriangleVerdicts) rows.push_back(&row);
  for (const VerdictRow& row : kFrameworkVerdicts) rows.push_back(&row);
  return rows;
}

const VerdictRow* Find(const std::string& text) {
  return TriangleVerdictOf(reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<int32_t>(text.size()));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(VerdictTable, EveryRowIsFoundByItsOwnTextAndFitsTheGradeFile) {
  std::set<std::string> texts;
  for (const VerdictRow* row : AllRows()) {
    std::string text = row->Text;
    EXPECT_TRUE(texts.insert(text).second) << "two rows share " << text;
    // A numbered row's text is followed by a fatal error's number.
    std::string recorded = row->Numbered ? text + "215" : text;
    EXPECT_LE(recorded.size(), static_cast<size_t>(kVerdictCapacity)) << text;
    EXPECT_EQ(Find(recorded), row) << recorded;
  }
}

// The class of every row agrees with the family of its text, which is what
// a reader without the table (an older grade-file reader, a person) goes
// by; and every class has the doors' outcome the family asks for.
TEST(VerdictTable, EveryRowIsClassifiedAsItsTextFamilySays) {
  for (const VerdictRow* row : AllRows()) {
    std::string text = row->Text;
    DoorOutcome outcome = DoorOutcomeOf(row->Class);
    if (text == "HELYES") {
      EXPECT_EQ(row->Class, kClassCorrect);
      EXPECT_EQ(outcome, kDoorCorrect);
    } else if (StartsWith(text, "TEST ERROR: ")) {
      EXPECT_EQ(row->Class, kClassTestProblem) << text;
      EXPECT_EQ(outcome, kDoorTestError) << text;
    } else {
      ASSERT_TRUE(StartsWith(text, "HIBA: ")) << text;
      EXPECT_NE(row->Class, kClassCorrect) << text;
      EXPECT_NE(row->Class, kClassTestProblem) << text;
      DoorOutcome family = row->Class == kClassFormat     ? kDoorFormatError
                           : row->Class == kClassNoOutput ? kDoorNoOutput
                                                          : kDoorWrong;
      EXPECT_EQ(outcome, family) << text;
    }
  }
}

TEST(VerdictTable, TextsOfNoRowAreFoundNowhere) {
  const std::string kFatal = kFrameworkVerdicts[kVerdictFatal].Text;
  const std::string kCases[] = {
      "",
      "HELYE",        // a row's text cut short
      "HELYES ",      // and with a byte more
      "helyes",       // bytes are compared as they are
      "HIBA: ",       // a family's prefix alone
      kFatal,         // a numbered row without its number
      kFatal + "2a",  // ... or with more than digits after it
      kFatal + "-1",
      "TEST ERROR: Invalid corner index!",
  };
  for (const std::string& text : kCases) EXPECT_EQ(Find(text), nullptr) << '"' << text << '"';
  EXPECT_EQ(Find(kFatal + "0"), &kFrameworkVerdicts[kVerdictFatal]);
  EXPECT_EQ(Find(kFatal + "65535"), &kFrameworkVerdicts[kVerdictFatal]);
}

TEST(VerdictTable, TheTasksRowsComeBeforeTheFrameworksAndEachTableIsSearchedAlone) {
  const VerdictRow& correct = kTriangleVerdicts[kTriangleCorrect];
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(correct.Text);
  EXPECT_EQ(FindVerdict(kTriangleVerdicts, kTriangleVerdictCount, bytes, 6), &correct);
  EXPECT_EQ(FindVerdict(kFrameworkVerdicts, kFrameworkVerdictCount, bytes, 6), nullptr);
  EXPECT_EQ(FindVerdict(kTriangleVerdicts, 0, bytes, 6), nullptr);
}

struct RuleCase {
  int32_t n, a, b;
  TestDataFault fault;
};

TEST(TestDataRule, FirstFaultInTheCheckOrder) {
  const RuleCase kCases[] = {
      {1, 1, 1, kTestDataSameCorners},  // one point: a and b cannot differ
      {2, 1, 2, kTestDataSound},
      {2, 2, 1, kTestDataSound},
      {kMaxPoints, 1, kMaxPoints, kTestDataSound},
      {0, 1, 2, kTestDataPointCount},
      {-5, 0, 0, kTestDataPointCount},  // the count before the corners
      {kMaxPoints + 1, 1, 2, kTestDataPointCount},
      {INT32_MIN, 1, 2, kTestDataPointCount},
      {3, 0, 1, kTestDataCornerA},
      {3, 4, 9, kTestDataCornerA},  // a before b
      {3, INT32_MIN, 1, kTestDataCornerA},
      {3, 1, 0, kTestDataCornerB},
      {3, 1, 4, kTestDataCornerB},
      {3, 1, INT32_MAX, kTestDataCornerB},
      {3, 3, 3, kTestDataSameCorners},
  };
  for (const RuleCase& c : kCases)
    EXPECT_EQ(TestDataRule(c.n, c.a, c.b), c.fault) << c.n << " " << c.a << " " << c.b;
}

}  // namespace
