// One table of catalogues through both reads of the catalogue module: the
// checked one, as the checker installed as TASK.exe makes it (in a child:
// it finishes or ends with a fatal error), and the unchecked one the tools
// make (in this process: the entry named TASK, or the first fault and where
// it lies). Every row states both outcomes, so that the two reads are seen
// to agree: where the checker ends the run on a value it cannot read, the
// unchecked read names that value.
#include <gtest/gtest.h>
#include <math.h>

#include <ostream>
#include <string>

#include "kvalor/catalogue.h"
#include "tests/kvalor/kvalor_fixture.h"

namespace {

struct UncheckedOutcome {
  bool Fault;  // a read failed ...
  int32_t FaultEntry;  // ... in this entry (0: the number of entries)
  CatalogueField FaultField;
  bool Kept;  // without a fault: the entry TASK was there
  int32_t Tests;
  int32_t Items;
  bool Fits;
  long double Limit;
  int64_t PointSum;  // of the kept entry, when it fits
};

UncheckedOutcome Faulty(int32_t entry, CatalogueField field) {
  return {true, entry, field, false, 0, 0, false, 0, 0};
}
UncheckedOutcome Absent() { return {false, 0, kFieldEntryCount, false, 0, 0, false, 0, 0}; }
UncheckedOutcome Kept(int32_t tests, int32_t items, bool fits, long double limit, int64_t sum) {
  return {false, 0, kFieldEntryCount, true, tests, items, fits, limit, sum};
}

struct CatalogueRow {
  const char* name;
  std::string catalogue;
  int fatal;        // the checked read: the fatal error it ends with, 0 when none
  int judgedTests;  // when it finishes: the tests of the entry judged (0: none)
  UncheckedOutcome unchecked;
};

void PrintTo(const CatalogueRow& r, std::ostream* os) { *os << r.name; }

// The unchecked walk's chooser of this test: the entry spelled TASK, the
// last one when there are several.
struct Choice {
  CatalogueEntry Entry;
  bool Kept;
};
CatalogueEntry* ChooseTask(void* context, int32_t, const ByteString& name) {
  Choice& choice = *static_cast<Choice*>(context);
  if (!StrEqual(name, StrFromC("TASK"))) return nullptr;
  choice.Kept = true;
  return &choice.Entry;
}

class CatalogueWalkTest : public ContestTest,
                          public ::testing::WithParamInterface<CatalogueRow> {};

TEST_P(CatalogueWalkTest, BothReadsAgree) {
  const CatalogueRow& row = GetParam();
  WriteCatalogue(row.catalogue);
  AddTests("TASK", 3);

  // The checked read, by the checker.
  ChildResult run = Run();
  if (row.fatal == 0) {
    ExpectFinished(run);
    std::string grades = row.judgedTests == 0 ? std::string("\r\n") : AllCorrectGrades(row.judgedTests);
    EXPECT_EQ(Escape(Grades()), Escape(grades));
  } else {
    ExpectFatal(run, row.fatal);
    EXPECT_FALSE(FileExists(Work("TASK.grd")));
  }

  // The unchecked read, here.
  TextFile file = {};
  AssignText(file, StrFromC(Judge("verseny.dat").c_str()));
  OpenTextRead(file);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Choice choice = {};
  CatalogueFault fault;
  WalkCatalogue(file, kCatalogueUnchecked, ChooseTask, &choice, fault);
  CloseText(file);
  TakeErrorNumber();
  const UncheckedOutcome& want = row.unchecked;
  ASSERT_EQ(fault.Found, want.Fault) << "entry " << fault.Entry << ", " << CatalogueFieldWords(fault.Field);
  if (want.Fault) {
    EXPECT_EQ(fault.Entry, want.FaultEntry);
    EXPECT_EQ(CatalogueFieldWords(fault.Field), std::string(CatalogueFieldWords(want.FaultField)));
    return;
  }
  ASSERT_EQ(choice.Kept, want.Kept);
  if (!want.Kept) return;
  const CatalogueEntry& e = choice.Entry;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.Name.Bytes), e.Name.Length), "TASK");
  EXPECT_EQ(e.TestCount, want.Tests);
  EXPECT_EQ(e.ItemCount, want.Items);
  EXPECT_EQ(e.Fits, want.Fits);
  // Within a few units of the last place of the extended format: the
  // reader's own rounding of the decimal is tested in tests/reader.
  EXPECT_LE(fabsl(e.TimeLimit - want.Limit), fabsl(want.Limit) * 1e-18L) << e.TimeLimit;
  if (!want.Fits) return;
  int64_t sum = 0;
  for (int32_t r = 1; r <= e.ItemCount; r++)
    for (int32_t t = 1; t <= e.TestCount; t++) sum += e.Points[r][t];
  EXPECT_EQ(sum, want.PointSum);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueWalkTest,
    ::testing::Values(
        CatalogueRow{"OneEntry", "1\r\n" + Entry("TASK", "1.5", 3, 1), 0, 3,
                     Kept(3, 1, true, 1.5L, 3)},
        CatalogueRow{"OtherEntriesReadPast",
                     "3\r\n" + Entry("A", "2", 2, 2) + Entry("TASK", "1", 2, 1) +
                         Entry("B", "1", 4, 1),
                     0, 2, Kept(2, 1, true, 1.0L, 2)},
        CatalogueRow{"NoEntryMatches", "1\r\n" + Entry("OTHER", "1", 2, 1), 0, 0, Absent()},
        // Numbers across lines, a hexadecimal value, anything after a
        // row's last value skipped.
        CatalogueRow{"RowSpreadOverLines",
                     "1\r\nTASK\r\n2.5 seconds\r\n2 tests\r\n1 item\r\n$A\r\n7 rest\r\n", 0, 2,
                     Kept(2, 1, true, 2.5L, 17)},
        CatalogueRow{"BadEntryCount", "x\r\n", 106, 0, Faulty(0, kFieldEntryCount)},
        CatalogueRow{"BadTimeLimit", "1\r\nTASK\r\nfast\r\n2\r\n1\r\n1 1\r\n", 106, 0,
                     Faulty(1, kFieldTimeLimit)},
        CatalogueRow{"BadTestCount", "1\r\nTASK\r\n1\r\n2x\r\n1\r\n1 1\r\n", 106, 0,
                     Faulty(1, kFieldTestCount)},
        CatalogueRow{"BadItemCount", "1\r\nTASK\r\n1\r\n2\r\none\r\n1 1\r\n", 106, 0,
                     Faulty(1, kFieldItemCount)},
        CatalogueRow{"BadPointInAnEntryReadPast",
                     "2\r\nOTHER\r\n1\r\n2\r\n1\r\n1 z\r\n" + Entry("TASK", "1", 2, 1), 106, 0,
                     Faulty(1, kFieldPoints)},
        CatalogueRow{"BadPointAfterTheTask",
                     "2\r\n" + Entry("TASK", "1", 2, 1) + "OTHER\r\n1\r\n1\r\n1\r\n?\r\n", 106,
                     0, Faulty(2, kFieldPoints)},
        // The declared second entry would begin at the very end: its time
        // limit cannot be read.
        CatalogueRow{"FewerEntriesThanCounted", "2\r\n" + Entry("TASK", "1", 2, 1), 106, 0,
                     Faulty(2, kFieldTimeLimit)},
        // Blank lines where a declared entry should be read as an empty
        // entry, which holds nothing; one more entry and the catalogue ends
        // where its time limit should be.
        CatalogueRow{"BlankLinesForTheLastEntry",
                     "2\r\n" + Entry("TASK", "1", 1, 1) + "\r\n\r\n\r\n", 0, 1,
                     Kept(1, 1, true, 1.0L, 1)},
        CatalogueRow{"BlankLinesShortOfTheLastEntries",
                     "3\r\n" + Entry("TASK", "1", 1, 1) + "\r\n\r\n\r\n", 106, 0,
                     Faulty(3, kFieldTimeLimit)},
        // Ending early: the counts missing read as 0, nothing is judged.
        CatalogueRow{"EndsAfterTimeLimit", "1\r\nTASK\r\n1.5\r\n", 0, 0,
                     Kept(0, 0, true, 1.5L, 0)},
        // A row cut short reads its missing point as 0.
        CatalogueRow{"EndsInsideRow", "1\r\nTASK\r\n1\r\n2\r\n1\r\n1", 0, 2,
                     Kept(2, 1, true, 1.0L, 1)},
        // The record's bounds: the checker refuses a matching entry beyond
        // them (201); the unchecked read leaves that to its caller.
        CatalogueRow{"MatchingEntryBeyondTheRecord", "1\r\n" + Entry("TASK", "1", 21, 1), 201, 0,
                     Kept(21, 1, false, 1.0L, 0)},
        CatalogueRow{"OtherEntryBeyondTheRecord",
                     "2\r\n" + Entry("BIG", "1", 30, 9) + Entry("TASK", "1", 2, 1), 0, 2,
                     Kept(2, 1, true, 1.0L, 2)},
        // A limit beyond a double: the checker's store of it fails (205); the
        // unchecked read gives it as read, for its caller to refuse.
        CatalogueRow{"LimitBeyondADouble", "1\r\nTASK\r\n1e400\r\n2\r\n1\r\n1 1\r\n", 205, 0,
                     Kept(2, 1, true, 1e400L, 2)}),
    [](const ::testing::TestParamInfo<CatalogueRow>& info) {
      return std::string(info.param.name);
    });

// The layout around the catalogue: the identifiers, the names of a test's
// files and the grade file's, written out here.
TEST(ContestLayout, IdentifiersAndFileNames) {
  const struct {
    int32_t test;
    uint8_t id;
  } ids[] = {{1, '1'}, {9, '9'}, {10, 'a'}, {15, 'f'}, {20, 'k'}, {0, 0}, {21, 0}, {-1, 0}};
  for (const auto& c : ids) {
    SCOPED_TRACE(c.test);
    EXPECT_EQ(TestIdentifier(c.test), c.id);
    if (c.id != 0) {
      EXPECT_EQ(TestOfIdentifier(c.id), c.test);
    }
  }
  for (uint8_t notAnId : {uint8_t{'0'}, uint8_t{'l'}, uint8_t{'A'}, uint8_t{0}})
    EXPECT_EQ(TestOfIdentifier(notAnId), 0);
  auto text = [](const ByteString& s) {
    return std::string(reinterpret_cast<const char*>(s.Bytes), s.Length);
  };
  const ByteString task = StrFromC("Harom");
  EXPECT_EQ(text(TestFileName(task, kTestInput, 1)), "Harom.be1");
  EXPECT_EQ(text(TestFileName(task, kTestExpected, 10)), "Harom.kia");
  EXPECT_EQ(text(TestFileName(task, kTestOutput, 20)), "Harom.kik");
  EXPECT_EQ(text(TestFileName(task, kTestTime, 12)), "Harom.stc");
  EXPECT_EQ(text(GradeFileName(task)), "Harom.grd");
}

// The tick rule both ways: 91 ticks are 5 seconds; a run is written with
// the nearest tick.
TEST(ContestLayout, TickRule) {
  EXPECT_EQ(TicksToSeconds(0), 0.0L);
  EXPECT_EQ(TicksToSeconds(91), 5.0L);
  EXPECT_EQ(TicksToSeconds(182), 10.0L);
  EXPECT_EQ(TicksToSeconds(-91), -5.0L);
  EXPECT_NEAR(static_cast<double>(TicksToSeconds(1)), 0.054945054945, 1e-12);
  const struct {
    double seconds;
    int32_t ticks;
  } back[] = {{0, 0},         {5, 91},         {1, 18},        {0.03, 1}, {0.02, 0},
              {-3, 0},        {1e12, INT32_MAX}, {117.99, 2147}};
  for (const auto& c : back) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(NearestTicks(c.seconds), c.ticks);
  }
}

}  // namespace
