// The results page's kinds of verdict, for every row of the check's and the
// framework's tables as a grade file carries it back (the rows as the task's
// view program hands them to the page), and for texts of neither table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tasks/triangle/triangle.h"
#include "tools/results_page.h"

namespace {

// The triangle's rows, asked of its view program as the page asks them.
const std::vector<page::KnownVerdict>& Rows() {
  static const std::vector<page::KnownVerdict> rows = page::TaskVerdicts(DRAW_TRIANGLE_PATH);
  return rows;
}

TEST(PageKinds, TheViewProgramGivesEveryRowOfBothTablesInOrder) {
  std::vector<const VerdictRow*> rows;
  for (const VerdictRow& row : kTriangleVerdicts) rows.push_back(&row);
  for (const VerdictRow& row : kFrameworkVerdicts) rows.push_back(&row);
  ASSERT_EQ(Rows().size(), rows.size());
  for (size_t i = 0; i < rows.size(); i++) {
    EXPECT_EQ(Rows()[i].Text, rows[i]->Text) << i;
    EXPECT_EQ(Rows()[i].Numbered, rows[i]->Numbered) << i;
    EXPECT_EQ(Rows()[i].Class, rows[i]->Class) << i;
  }
}

TEST(PageKinds, WithoutAViewProgramTheFrameworksRowsAndHelyes) {
  std::vector<page::KnownVerdict> rows = page::TaskVerdicts("");
  ASSERT_EQ(rows.size(), static_cast<size_t>(kFrameworkVerdictCount));
  EXPECT_EQ(page::KindOf("HELYES", rows), page::kKindCorrect);
  EXPECT_EQ(page::KindOf(kFrameworkVerdicts[kVerdictOverTime].Text, rows), page::kKindTime);
  // The triangle's own format row is no row of the framework's: a "HIBA: "
  // text of no table counts as a wrong answer.
  EXPECT_EQ(page::KindOf(kTriangleVerdicts[kTriangleFormat].Text, rows), page::kKindWrong);
  EXPECT_EQ(page::KindOf(std::string(kFrameworkVerdicts[kVerdictFatal].Text) + "215", rows),
            page::kKindTestProblem);
}

std::string Recorded(const VerdictRow& row) {
  return row.Numbered ? std::string(row.Text) + "106" : std::string(row.Text);
}

TEST(PageKinds, EveryRowOfBothTablesHasTheKindOfItsClass) {
  std::vector<const VerdictRow*> rows;
  for (const VerdictRow& row : kTriangleVerdicts) rows.push_back(&row);
  for (const VerdictRow& row : kFrameworkVerdicts) rows.push_back(&row);
  for (const VerdictRow* row : rows) {
    page::VerdictKind kind = page::KindOf(Recorded(*row), Rows());
    EXPECT_EQ(kind, page::KindOfClass(row->Class)) << row->Text;
    EXPECT_NE(kind, page::kKindNotJudged) << row->Text;
  }
}

TEST(PageKinds, EveryClassHasAKindOfItsOwnAndName) {
  std::set<int> kinds;
  std::set<std::string> names;
  for (int c = 0; c < kVerdictClassCount; c++) {
    page::VerdictKind kind = page::KindOfClass(static_cast<VerdictClass>(c));
    kinds.insert(kind);
    names.insert(page::KindName(kind));
  }
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kVerdictClassCount));
  EXPECT_EQ(names.size(), static_cast<size_t>(kVerdictClassCount));
}

TEST(PageKinds, TheRowsKindsAsThePageNamesThem) {
  struct Case {
    std::string verdict;
    const char* name;
  };
  const Case kCases[] = {
      {kTriangleVerdicts[kTriangleCorrect].Text, "correct"},
      {kTriangleVerdicts[kTrianglePointInside].Text, "wrong answer"},
      {kTriangleVerdicts[kTriangleFormat].Text, "output format"},
      {kFrameworkVerdicts[kVerdictOverTime].Text, "time limit"},
      {kFrameworkVerdicts[kVerdictTooLarge].Text, "no output"},
      {kFrameworkVerdicts[kVerdictNoOutput].Text, "no output"},
      {kFrameworkVerdicts[kVerdictNoProgram].Text, "no program"},
      {kTriangleVerdicts[kTriangleBadCornerIndex].Text, "test problem"},
      {kFrameworkVerdicts[kVerdictTimeFile].Text, "test problem"},
      {"", "not judged"},
      // Texts of neither table, as another checker may have written them.
      {"HIBA: valami m\xE1s", "wrong answer"},
      {"TEST ERROR: something else", "test problem"},
      {"OK", "test problem"},
  };
  for (const Case& c : kCases)
    EXPECT_STREQ(page::KindName(page::KindOf(c.verdict, Rows())), c.name) << c.verdict;
}

}  // namespace
