// A checker installed wrong says so on standard error, and only there: the
// console lines, the grade file and the exit status stay as the run makes
// them. --help and --version answer and change nothing.
#include <dirent.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/kvalor/kvalor_fixture.h"
#include "tests/support/checker_launch.h"

namespace {

const std::string kJudgedOne = "  1\r\n 1.1 HELYES\r\n1 \r\n";
const std::string kNoProgramOne = "  0\r\n 1.1 " + kNoProgram + "\r\n-1 \r\n";
const std::string kOneEmptyLine = "\r\n";
const std::string kProgramMissingLine =
    "test 1 (1): HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny! -- the contestant's program "
    "\"TASK.exe\" is not in the current directory";

struct InstallCase {
  const char* name;
  std::string checkerFile;       // beside the catalogue
  std::string catalogue;
  std::string program;           // the contestant's program file, "" for none
  std::vector<std::string> arguments;
  std::string gradeName;         // the grade file the run writes, less ".grd"
  std::string grades;            // its bytes
  std::vector<std::string> warnings;  // each must stand on standard error
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

std::string ManyEntries(int count) {
  std::string catalogue = std::to_string(count) + "\r\n";
  for (int e = 1; e <= count; e++) catalogue += Entry("N" + std::to_string(e), "1", 1, 1);
  return catalogue;
}

const std::string kTask = "1\r\n" + Entry("TASK", "1", 1, 1);

class InstallationTest : public ContestTest,
                         public ::testing::WithParamInterface<InstallCase> {};

TEST_P(InstallationTest, WarnsOnStandardErrorOnly) {
  InstallCase c = GetParam();
  // The emulator's file system ignores letter case, as Windows does: there
  // the program spelt otherwise is the program, and nothing is amiss.
  if (UnderWrapper() && std::string(c.name) == "ProgramInOtherLetterCase") {
    c.grades = kJudgedOne;
    c.warnings.clear();
  }
  InstallAs(c.checkerFile);
  WriteCatalogue(c.catalogue);
  RemoveTree(Work("TASK.exe"));
  if (!c.program.empty()) WriteFile(Work(c.program), "program");
  AddTests("TASK", 1);

  ProgramRun run = RunInstalledCheckerFull(judge_, c.checkerFile, work_, c.arguments);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Escape(run.output), "");
  EXPECT_EQ(Escape(Grades(c.gradeName)), Escape(c.grades));
  for (const std::string& w : c.warnings)
    EXPECT_NE(run.errors.find(w), std::string::npos) << w << "\n" << Escape(run.errors);
  if (c.warnings.empty()) {
    // The emulator may say things of its own; the checker says nothing.
    if (UnderWrapper()) {
      EXPECT_EQ(run.errors.find("Kvalor"), std::string::npos) << Escape(run.errors);
    } else {
      EXPECT_EQ(Escape(run.errors), "");
    }
  } else if (!UnderWrapper()) {
    // Every line of the checker's own is a warning or the verdict line of
    // the missing program, ended by CR LF.
    size_t at = 0;
    while (at < run.errors.size()) {
      size_t end = run.errors.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << Escape(run.errors);
      EXPECT_TRUE(run.errors.compare(at, 16, "Kvalor warning: ") == 0 ||
                  run.errors.compare(at, 12, "test 1 (1): ") == 0)
          << Escape(run.errors);
      at = end + 2;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationTest,
    ::testing::Values(
        InstallCase{"SoundInstallation", "TASK.exe", kTask, "TASK.exe", {}, "TASK", kJudgedOne,
                    {}},
        // The whole name less four bytes is the task: nothing is left.
        InstallCase{"NoExtension", "TASK", kTask, "TASK.exe", {}, "", kOneEmptyLine,
                    {"the checker's file name \"TASK\" does not end with a four-character "
                     "extension",
                     "is named \"\"", "the catalogue's entries: \"TASK\"\r\n"}},
        InstallCase{"ShortExtension", "OTHER.ex", "1\r\n" + Entry("OTHER", "1", 1, 1),
                    "TASK.exe", {}, "OTHE", kOneEmptyLine,
                    {"\"OTHER.ex\" does not end with a four-character extension",
                     "the task name is taken to be \"OTHE\"", "is named \"OTHE\"",
                     "the catalogue's entries: \"OTHER\"\r\n"}},
        // The trailing blank of an entry's name shows between the quotes.
        InstallCase{"NoEntryMatches", "OTHER.exe",
                    "2\r\n" + Entry("TASK", "1", 1, 1) + Entry("TASK ", "1", 1, 1), "TASK.exe",
                    {}, "OTHER", kOneEmptyLine,
                    {"verseny.dat is named \"OTHER\" (the checker's file name less its "
                     "extension, in any letter case)",
                     "the catalogue's entries: \"TASK\", \"TASK \"\r\n"}},
        InstallCase{"ManyEntriesAreCounted", "OTHER.exe", ManyEntries(14), "TASK.exe", {},
                    "OTHER", kOneEmptyLine,
                    {"entries: \"N1\", \"N2\",", "\"N11\", \"N12\" and 2 more\r\n"}},
        InstallCase{"CatalogueWithoutEntries", "TASK.exe", "0\r\n", "TASK.exe", {}, "TASK",
                    kOneEmptyLine, {"is named \"TASK\"", "the catalogue has no entries\r\n"}},
        InstallCase{"ArgumentsAreIgnored", "TASK.exe", kTask, "TASK.exe", {"3", "--verbose"},
                    "TASK", kJudgedOne,
                    {"the checker takes no arguments", "ignored: \"3\" \"--verbose\"\r\n"}},
        InstallCase{"ProgramInOtherLetterCase", "TASK.exe", kTask, "task.exe", {}, "TASK",
                    kNoProgramOne,
                    {kProgramMissingLine,
                     "the contestant's program is looked for as \"TASK.exe\"",
                     "holds \"task.exe\", which differs only in letter case"}},
        // A program that is simply missing gets its verdict line, as every
        // verdict other than HELYES does.
        InstallCase{"ProgramMissing", "TASK.exe", kTask, "", {}, "TASK", kNoProgramOne,
                    {kProgramMissingLine}}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

// Every file of a directory with its bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") files[name] = ReadFile(dir + "/" + name);
    }
    closedir(d);
  }
  return files;
}

class AnswersTest : public ContestTest {};

// --help and --version print on standard output, end with status 0, and
// read or write nothing of the contest: an earlier grade file stays.
TEST_F(AnswersTest, HelpAndVersionChangeNothing) {
  WriteCatalogue(kTask);
  AddTests("TASK", 1);
  WriteFile(Work("TASK.grd"), "old");
  const std::string head = "Test checker with scripted verdicts, Kvalor grading framework ";
  const std::vector<std::vector<std::string>> asks = {
      {"--help"}, {"-h", "extra"}, {"--version"}, {"x", "--version"}, {"--version", "--help"}};
  for (const std::vector<std::string>& args : asks) {
    SCOPED_TRACE(args.front());
    std::map<std::string, std::string> judgeBefore = Contents(judge_), workBefore = Contents(work_);
    ProgramRun run = RunInstalledCheckerFull(judge_, "TASK.exe", work_, args);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.compare(0, head.size(), head), 0) << Escape(run.output);
    EXPECT_EQ(run.errors.find("Kvalor"), std::string::npos) << Escape(run.errors);
    EXPECT_EQ(Contents(judge_), judgeBefore);
    EXPECT_EQ(Contents(work_), workBefore);
    bool help = false;
    for (const std::string& a : args) help = help || a == "--help" || a == "-h";
    bool longForm = run.output.find("Installed as:") != std::string::npos;
    EXPECT_EQ(longForm, help) << Escape(run.output);
  }
}

TEST_F(AnswersTest, HelpTellsHowTheCheckerIsInstalled) {
  InstallAs("Task.exe");
  ProgramRun run = RunInstalledCheckerFull(judge_, "Task.exe", work_, {"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"Task.exe\r\n", "Task:              \"TASK\"", "verseny.dat (missing)",
                           "the test inputs TASK.be<id>", "the program TASK.exe",
                           "the grade file TASK.grd"})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << Escape(run.output);
  // Without a catalogue a run would end with status 1; the answer does not.
  WriteCatalogue(kTask);
  run = RunInstalledCheckerFull(judge_, "Task.exe", work_, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("verseny.dat (present)"), std::string::npos) << Escape(run.output);
  EXPECT_EQ(run.output.find("no such extension"), std::string::npos);

  InstallAs("TASK");
  run = RunInstalledCheckerFull(judge_, "TASK", work_, {"--help"});
  EXPECT_NE(run.output.find("Task:              \"\""), std::string::npos) << Escape(run.output);
  EXPECT_NE(run.output.find("no such extension"), std::string::npos) << Escape(run.output);
}

// The answer names the streams and the statuses, and what the catalogue
// holds for the checker's name: its entry with the counts, or that none is
// named so, with the names there are.
TEST_F(AnswersTest, HelpSaysWhatGoesWhereAndWhatTheCatalogueHolds) {
  WriteCatalogue("2\r\n" + Entry("TASK", "1", 3, 2) + Entry("Other", "1", 1, 1));
  ProgramRun run = RunInstalledCheckerFull(judge_, "TASK.exe", work_, {"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* part :
       {"Usage: TASK.exe            (no arguments; TASK.exe --help | -h | --version)\r\n",
        "Standard output: only the console lines of missing files",
        "its report \"Runtime error N at $...\"",
        "Standard error: one line for every test whose verdict is not HELYES,",
        "\"test N (ID): VERDICT -- why\"", "Exit status: 0 grade file written, 1 no catalogue",
        "Catalogue entry:   \"TASK\" found: 3 tests, 2 items\r\n"})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << Escape(run.output);

  InstallAs("TSAK.exe");
  run = RunInstalledCheckerFull(judge_, "TSAK.exe", work_, {"-h"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Catalogue entry:   none is named \"TSAK\"; its entries: \"TASK\", "
                            "\"Other\"\r\n"),
            std::string::npos)
      << Escape(run.output);

  // A catalogue that a run would end on is not read to its end here, and
  // the answer still ends with status 0.
  WriteCatalogue("1\r\nOTHER\r\n1\r\nx\r\n");
  run = RunInstalledCheckerFull(judge_, "TSAK.exe", work_, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("none is named \"TSAK\" as far as it could be read; its entries: "
                            "\"OTHER\""),
            std::string::npos)
      << Escape(run.output);
  WriteCatalogue("1\r\nTSAK\r\n1e9999\r\n1\r\n1\r\n1\r\n");
  run = RunInstalledCheckerFull(judge_, "TSAK.exe", work_, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("\"TSAK\" found: 1 test, 1 item"), std::string::npos)
      << Escape(run.output);
}

}  // namespace
