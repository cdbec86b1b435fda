// The point-in-polygon task's verdict rows beside the framework's, walked
// row by row: each found by its own text through the task's record
// (TaskVerdictOf, as the grade file's readers find it), fitting the grade
// file, and classified as its text's family says; the view program lists
// them for the results page in the same order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "programs/door.h"
#include "tasks/polygon/polygon.h"
#include "tests/support/child_process.h"

namespace {

std::vector<const VerdictRow*> AllRows() {
  std::vector<const VerdictRow*> rows;
  for (const VerdictRow& row : kPolygonVerdicts) rows.push_back(&row);
  for (const VerdictRow& row : kFrameworkVerdicts) rows.push_back(&row);
  return rows;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(PolygonVerdicts, EveryRowIsFoundByItsTextAndClassifiedByItsFamily) {
  EXPECT_EQ(kTask.Verdicts, kPolygonVerdicts);
  EXPECT_EQ(kTask.VerdictCount, kPolygonVerdictCount);
  std::set<std::string> texts;
  for (const VerdictRow* row : AllRows()) {
    const std::string text = row->Text;
    EXPECT_TRUE(texts.insert(text).second) << "two rows share " << text;
    const std::string recorded = row->Numbered ? text + "106" : text;
    EXPECT_LE(recorded.size(), static_cast<size_t>(kVerdictCapacity)) << text;
    EXPECT_EQ(TaskVerdictOf(reinterpret_cast<const uint8_t*>(recorded.data()),
                            static_cast<int32_t>(recorded.size())),
              row)
        << text;
    const DoorOutcome outcome = DoorOutcomeOf(row->Class);
    if (text == "HELYES") {
      EXPECT_EQ(outcome, kDoorCorrect);
    } else if (StartsWith(text, "TEST ERROR: ")) {
      EXPECT_EQ(row->Class, kClassTestProblem) << text;
      EXPECT_EQ(outcome, kDoorTestError) << text;
    } else {
      ASSERT_TRUE(StartsWith(text, "HIBA: ")) << text;
      EXPECT_NE(row->Class, kClassCorrect) << text;
      EXPECT_NE(row->Class, kClassTestProblem) << text;
    }
  }
  // The wrong answers' verdicts say where q truly lies; the format fault is
  // the framework's family.
  EXPECT_EQ(kPolygonVerdicts[kPolygonFormat].Class, kClassFormat);
  for (PolygonVerdict v : {kPolygonBadValue, kPolygonTrulyInside, kPolygonTrulyOnBorder,
                           kPolygonTrulyOutside})
    EXPECT_EQ(kPolygonVerdicts[v].Class, kClassWrong) << kPolygonVerdicts[v].Text;
}

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

TEST(PolygonVerdicts, TheViewProgramListsTheRows) {
  ChildResult run = RunProgram({POLYGON_VIEW_PATH, "--verdicts"}, "/");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  // The task's rows first, in their order.
  EXPECT_EQ(run.output.substr(0, 16), "0 0 48454c594553");
  for (const VerdictRow* row : AllRows()) {
    const std::string line = std::to_string(row->Class) + " " + (row->Numbered ? "1" : "0") + " ";
    const std::string hex = Hex(row->Text);
    EXPECT_NE(run.output.find(line + hex), std::string::npos) << row->Text << " in " << run.output;
  }
}

}  // namespace
