// The organiser's everyday slips, one row each, run through the triangle
// checker as installed by an organiser: the console bytes, the grade file
// and the exit status stay exactly as the run's rules give them, and
// standard error names the cause, the file and the fix.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest.h"
#include "tests/support/contest_files.h"

namespace {

// Both tests answered correctly with c = 3, in 1 tick each.
const std::string kTest = Crlf({"3 1 1 1 2", "0 0", "10 0", "0 10"});

struct Slip {
  const char* name;
  std::string catalogue;                         // "" keeps the sound one
  std::function<void(const Contest&)> make;      // the slip made on disk, or null
  bool inJudgeDirectory;                         // the checker started there
  int status;
  std::string console;                           // status 0: the exact bytes
  std::string grades;                            // "" when none may be left
  std::vector<std::string> errors;               // each must stand on standard error
};

void PrintTo(const Slip& s, std::ostream* os) { *os << s.name; }

// A catalogue of the task TRI with the given lines after the entry count.
std::string Entry(const std::string& limit, const std::string& tests, const std::string& items,
                  const std::string& points) {
  return Crlf({"1", "TRI", limit, tests, items, points});
}

const std::string kAllCorrect =
    OneItemGrades({{1, kHelyes, 1}, {1, kHelyes, 1}});

// The fatal report of error `number`, as every fatal error writes it: the
// first line with its code address, that address again, the call lines,
// and an empty line, each ended by CR LF.
bool IsAddress(const std::string& text) {
  if (text.size() != 8) return false;
  for (char ch : text)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return false;
  return true;
}

bool IsFatalReport(const std::string& output, int number) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  const std::string head = "Runtime error " + std::to_string(number) + " at $";
  if (lines.size() < 3 || lines[0].compare(0, head.size(), head) != 0) return false;
  const std::string address = lines[0].substr(head.size());
  if (!IsAddress(address) || lines[1] != "  $" + address || !lines.back().empty()) return false;
  for (size_t i = 2; i + 1 < lines.size(); i++)
    if (lines[i].compare(0, 3, "  $") != 0 || !IsAddress(lines[i].substr(3))) return false;
  return true;
}

// The catalogue's path ends so on either platform's separator.
const std::string kCatalogueAt = "verseny.dat: fatal error ";

class SlipTest : public ::testing::TestWithParam<Slip> {};

TEST_P(SlipTest, KeepsTheRunAsItIsAndSaysWhy) {
  const Slip& s = GetParam();
  Contest c = LayOutContest({{kTest, "3\r\n", "3", 1}, {kTest, "3\r\n", "3", 1}}, "2.0",
                            CheckerUnderTest("KV_CHECKER_EXE", TRIANGLE_CHECKER_PATH));
  if (!s.catalogue.empty()) WriteFile(c.Judge + "/verseny.dat", s.catalogue);
  if (s.make) s.make(c);
  const std::string dir = s.inJudgeDirectory ? c.Judge : c.Work;

  std::vector<std::string> argv;
  const char* wrapper = getenv("KV_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') argv.push_back(wrapper);
  argv.push_back(c.Judge + "/TRI.exe");
  ProgramRun run = RunProgramFull(argv, dir, "");

  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, s.status) << Escape(run.output) << Escape(run.errors);
  if (s.status == 0) {
    EXPECT_EQ(Escape(run.output), Escape(s.console));
  } else {
    EXPECT_TRUE(IsFatalReport(run.output, s.status)) << Escape(run.output);
  }
  if (s.grades.empty()) {
    EXPECT_FALSE(FileExists(dir + "/TRI.grd"));
  } else {
    EXPECT_EQ(Escape(ReadFile(dir + "/TRI.grd")), Escape(s.grades));
  }
  for (const std::string& e : s.errors)
    EXPECT_NE(run.errors.find(e), std::string::npos) << e << "\n" << Escape(run.errors);
  // Every line on standard error is whole: ended by CR LF.
  if (!run.errors.empty() && !UnderWrapper()) {
    EXPECT_EQ(run.errors.substr(run.errors.size() - 2), "\r\n") << Escape(run.errors);
  }
  RemoveTree(c.Root);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlipTest,
    ::testing::Values(
        // The catalogue: the report and the status of the fatal error stay,
        // and one line says where, what and how to write it.
        Slip{"DecimalComma", Entry("1,5", "2", "1", "1 1"), nullptr, false, 106, "", "",
             {kCatalogueAt + "106 in entry 1 \"TRI\", the time limit: found \"1,5\" at offset 8;",
              "write 1.5\r\n"}},
        Slip{"UnitAfterTheLimit", Entry("1.5s", "2", "1", "1 1"), nullptr, false, 106, "", "",
             {"the time limit: found \"1.5s\" at offset 8; expected the time limit in seconds, a "
              "number with a decimal dot and no unit, such as 1.5; write 1.5\r\n"}},
        Slip{"ByteOrderMark", "\xEF\xBB\xBF" + Entry("1.5", "2", "1", "1 1"), nullptr, false,
             106, "", "",
             {kCatalogueAt + "106, the number of entries: found \"\\xEF\\xBB\\xBF1\" at offset 0",
              "UTF-8 byte-order mark"}},
        Slip{"NoEntryCount", Crlf({"TRI", "1.5", "2", "1", "1 1"}), nullptr, false, 106, "", "",
             {kCatalogueAt + "106, the number of entries: found \"TRI\" at offset 0",
              "add a line such as 1 above the first task name"}},
        Slip{"TwentyOneTests", Entry("1.5", "21", "1", "1"), nullptr, false, 201, "", "",
             {kCatalogueAt + "201 in entry 1 \"TRI\", the number of tests: found \"21\" at "
                             "offset 13",
              "at most 20 tests"}},
        Slip{"SixItems", Entry("1.5", "2", "6", "1 1"), nullptr, false, 201, "", "",
             {"the number of items: found \"6\" at offset 16", "at most 5 scored items"}},
        Slip{"LimitBeyondRange", Entry("1e5000", "2", "1", "1 1"), nullptr, false, 205, "", "",
             {kCatalogueAt + "205 in entry 1 \"TRI\", the time limit: found \"1e5000\" at "
                             "offset 8"}},
        Slip{"CatalogueCutShort", Crlf({"1", "TRI"}), nullptr, false, 106, "", "",
             {"the time limit: found the end of the file at offset 8",
              "the catalogue ends before this value"}},
        Slip{"RowReadsIntoTheNextEntry",
             Crlf({"2", "TRI", "1.5", "2", "1", "1", "B", "1", "1", "1", "1"}), nullptr, false,
             106, "", "",
             {"the points of item 1 for test 2: found \"B\" at offset 22",
              "give item 1 one integer per test"}},
        // Warnings that change nothing: the run and its grade file are as
        // the rules give them.
        Slip{"PointsRowOneShort", Entry("2.0", "2", "1", "1"), nullptr, false, 0, "",
             kAllCorrect,
             {"Kvalor warning: ", "verseny.dat, entry 1 \"TRI\": the points row of item 1 holds 1 "
                                  "value on its line, the entry has 2 tests"}},
        Slip{"PointsRowOneLong", Entry("2.0", "2", "1", "1 1 1"), nullptr, false, 0, "",
             kAllCorrect,
             {"the points row of item 1 holds 3 values on its line, the entry has 2 tests: only "
              "the first 2 are read"}},
        Slip{"RunInTheJudgeDirectory", "", nullptr, true, 0, kTimeConsole + kTimeConsole,
             OneItemGrades({{0, kNoTimeFile, -1}, {0, kNoTimeFile, -1}}),
             {"the current directory holds verseny.dat and TRI.be1: it looks like the judge "
              "directory",
              "judge" + std::string(UnderWrapper() ? "\\" : "/") + "TRI.exe\r\n"}},
        Slip{"TimeFileMissing", "", [](const Contest& c) { RemoveTree(c.Work + "/TRI.st2"); },
             false, 0, kTimeConsole, OneItemGrades({{1, kHelyes, 1}, {0, kNoTimeFile, -1}}),
             {"test 2 (2): TEST ERROR: Time file not found -- no time file TRI.st2 in the "
              "current directory",
              "the runner writes it", "kvtime --write TRI.st2 TICKS\r\n"}},
        Slip{"ProgramMissing", "", [](const Contest& c) { RemoveTree(c.Work + "/TRI.exe"); },
             false, 0, "", OneItemGrades({{0, kNoProgram, -1}, {0, "", -1}}),
             {"test 1 (1): HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny! -- the contestant's program "
              "\"TRI.exe\" is not in the current directory"}},
        Slip{"CrashedRun", "",
             [](const Contest& c) {
               WriteFile(c.Work + "/TRI.st2", TimeBytes(1, -2));
               WriteFile(c.Work + "/TRI.ki2", "");
             },
             false, 0, "", OneItemGrades({{1, kHelyes, 1}, {0, kIndex, 999}}),
             {"test 2 (2): HIBA: hib\xC3\xA1s pont sorsz\xC3\xA1m! -- the run was ended by a "
              "signal, a crash, time-file status -2; then: the output is empty"}},
        Slip{"StoppedAtTheTimeLimit", "",
             [](const Contest& c) { WriteFile(c.Work + "/TRI.st1", TimeBytes(37, -3)); }, false,
             0, "", OneItemGrades({{0, kOverTime, 999}, {1, kHelyes, 1}}),
             {"test 1 (1): HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s -- the run was "
              "stopped at the time limit, time-file status -3\r\n"}},
        Slip{"NonZeroExitStatus", "",
             [](const Contest& c) {
               WriteFile(c.Work + "/TRI.st1", TimeBytes(1, -1));
               WriteFile(c.Work + "/TRI.ki1", "x");
             },
             false, 0, "", OneItemGrades({{0, kFormat, 999}, {1, kHelyes, 1}}),
             {"-- the run could not be started, or ended with a non-zero exit status, time-file "
              "status -1; then: the answer's first token"}}),
    [](const ::testing::TestParamInfo<Slip>& info) { return std::string(info.param.name); });

}  // namespace
