// The scorer: grade files of every kind, complete, partial and malformed,
// the catalogue read as the checker reads it, the Windows-1250 verdicts in
// UTF-8, and the command line's tables, CSV and exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/grade_file.h"

namespace {

using score::GradeState;

const std::string kOverTime = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
// The example of the organisers' guide: 3 tests, 1 item.
const std::string kExample = "  1  0  1\r\n 1.1 HELYES\r\n 2.1 " + kOverTime +
                             "\r\n 3.1 HELYES\r\n12 999 3 \r\n";

// ---- grade files ----------------------------------------------------------------

TEST(ParseGrades, CompleteFileGivesResultsVerdictsAndTimes) {
  score::Grades g = score::ParseGrades(kExample, 3, 1);
  ASSERT_EQ(g.state, GradeState::kComplete) << g.problem;
  EXPECT_EQ(g.results[1][1], 1);
  EXPECT_EQ(g.results[1][2], 0);
  EXPECT_EQ(g.results[1][3], 1);
  EXPECT_EQ(g.verdicts[1][2], kOverTime);
  EXPECT_EQ(g.times[1], 12);
  EXPECT_EQ(g.times[2], 999);
  EXPECT_EQ(g.times[3], 3);
}

// Two items, so that the verdicts run by test and within a test by item,
// values wider than their field of 3, and test numbers of two digits.
TEST(ParseGrades, ItemsWideValuesAndTwoDigitTests) {
  std::string results1, results2, verdicts, times;
  for (int t = 1; t <= 11; t++) {
    results1 += t == 11 ? "1000" : "  1";
    results2 += t == 10 ? "-12" : "  0";
    for (int r = 1; r <= 2; r++)
      verdicts += (t < 10 ? " " : "") + std::to_string(t) + "." + std::to_string(r) + " v" +
                  std::to_string(t) + std::to_string(r) + "\r\n";
    times += std::to_string(t == 5 ? -1 : t) + " ";
  }
  score::Grades g =
      score::ParseGrades(results1 + "\r\n" + results2 + "\r\n" + verdicts + times + "\r\n", 11, 2);
  ASSERT_EQ(g.state, GradeState::kComplete) << g.problem;
  EXPECT_EQ(g.results[1][11], 1000);
  EXPECT_EQ(g.results[1][10], 1);
  EXPECT_EQ(g.results[2][10], -12);
  EXPECT_EQ(g.verdicts[2][10], "v102");
  EXPECT_EQ(g.verdicts[1][11], "v111");
  EXPECT_EQ(g.times[5], -1);
  EXPECT_EQ(g.times[11], 11);
}

struct BadCase {
  const char* name;
  std::string bytes;
  GradeState state;
  std::string problem;  // a part of the problem's text
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::string Replaced(std::string s, const std::string& what, const std::string& by) {
  return s.replace(s.find(what), what.size(), by);
}

const BadCase kBadCases[] = {
    {"empty", "", GradeState::kPartial, "empty"},
    {"cut after a line", kExample.substr(0, 11), GradeState::kPartial, "ends after line 1 of 5"},
    {"cut inside a verdict", kExample.substr(0, 18), GradeState::kPartial,
     "ends inside line 2 of 5"},
    {"cut before the last line end", kExample.substr(0, kExample.size() - 2),
     GradeState::kPartial, "ends inside line 5 of 5"},
    {"garbage in place of the next line", kExample.substr(0, 11) + "xyz", GradeState::kMalformed,
     "line 2 is not what the checker writes"},
    {"of a checker that found no entry", "\r\n", GradeState::kMalformed,
     "no catalogue entry for its file name"},
    {"line ends of LF alone", "  1  0  1\n 1.1 HELYES\n 2.1 x\n 3.1 HELYES\n12 999 3 \n",
     GradeState::kMalformed, "line end other than CR LF"},
    {"results of another number of tests", "  1  0\r\n 1.1 HELYES\r\n", GradeState::kMalformed,
     "line 1 holds 2 results, the catalogue's entry has 3 tests"},
    {"a result that is no number", "  1  x  1\r\n", GradeState::kMalformed,
     "line 1 is not a line of 3 results"},
    {"a result with a leading zero", "  1001  1\r\n", GradeState::kMalformed, "line 1"},
    {"verdicts out of order", Replaced(kExample, " 1.1 HELYES\r\n", ""), GradeState::kMalformed,
     "line 2 should begin \" 1.1 \" (test 1, item 1)"},
    {"times without their spaces", Replaced(kExample, "3 \r\n", "3\r\n"), GradeState::kMalformed,
     "line 5 is not a line of 3 running times"},
    {"a time that is no number", Replaced(kExample, "999", "9x9"),
     GradeState::kMalformed, "line 5"},
    {"more after the times", kExample + "extra\r\n", GradeState::kMalformed,
     "goes on after the 5 lines of a grade file of 3 tests and 1 item"},
    {"a verdict longer than 80 bytes",
     "  1  0  1\r\n 1.1 " + std::string(81, 'x') + "\r\n", GradeState::kMalformed,
     "longer than 80 bytes"},
};

class BadGrades : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadGrades, NamedForWhatTheyAre) {
  const BadCase& c = GetParam();
  score::Grades g = score::ParseGrades(c.bytes, 3, 1);
  EXPECT_EQ(score::StateName(g.state), std::string(score::StateName(c.state)));
  EXPECT_NE(g.problem.find(c.problem), std::string::npos) << g.problem;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadGrades, ::testing::ValuesIn(kBadCases));

// Fields without a separator: a line of digits splits one way or it is
// refused, never read in one of several ways.
TEST(ParseGrades, ResultsThatSplitInTwoWaysAreRefused) {
  std::string tail = " 1.1 a\r\n 2.1 b\r\n1 2 \r\n";
  score::Grades g = score::ParseGrades("1001000\r\n" + tail, 2, 1);
  ASSERT_EQ(g.state, GradeState::kComplete) << g.problem;
  EXPECT_EQ(g.results[1][1], 100);
  EXPECT_EQ(g.results[1][2], 1000);
  // 111 and 1111, or 1111 and 111.
  g = score::ParseGrades("1111111\r\n" + tail, 2, 1);
  EXPECT_EQ(g.state, GradeState::kMalformed);
  // A line of digits as long as any results line may be is refused quickly.
  g = score::ParseGrades(std::string(220, '1') + "\r\n", 20, 1);
  EXPECT_EQ(g.state, GradeState::kMalformed);
}

class GradeFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  score::Grades Read(const std::string& name) {
    return score::ReadGradeFile(dir_ + "/" + name, 3, 1);
  }
  std::string dir_;
};

// What a contestant's directory may hold in place of a grade file: none,
// a link, a FIFO (which must not be waited on), a directory, a huge file.
TEST_F(GradeFiles, OnlyARegularFileOfBoundedSizeIsRead) {
  EXPECT_EQ(Read("none.grd").state, GradeState::kMissing);
  WriteFile(dir_ + "/real.grd", kExample);
  EXPECT_EQ(Read("real.grd").state, GradeState::kComplete);
  ASSERT_EQ(symlink("real.grd", (dir_ + "/link.grd").c_str()), 0);
  score::Grades g = Read("link.grd");
  EXPECT_EQ(g.state, GradeState::kMalformed);
  EXPECT_NE(g.problem.find("symbolic link"), std::string::npos) << g.problem;
  ASSERT_EQ(mkfifo((dir_ + "/fifo.grd").c_str(), 0644), 0);
  g = Read("fifo.grd");
  EXPECT_EQ(g.state, GradeState::kMalformed);
  EXPECT_NE(g.problem.find("not a regular file"), std::string::npos) << g.problem;
  ASSERT_EQ(mkdir((dir_ + "/dir.grd").c_str(), 0755), 0);
  EXPECT_EQ(Read("dir.grd").state, GradeState::kMalformed);
  // A second name of another contestant's grade file.
  ASSERT_EQ(link((dir_ + "/real.grd").c_str(), (dir_ + "/twin.grd").c_str()), 0);
  g = Read("twin.grd");
  EXPECT_EQ(g.state, GradeState::kMalformed);
  EXPECT_NE(g.problem.find("more than one name"), std::string::npos) << g.problem;
  EXPECT_EQ(Read("real.grd").state, GradeState::kMalformed);
  WriteFile(dir_ + "/huge.grd", kExample + std::string(score::kMaxGradeFileSize, ' '));
  g = Read("huge.grd");
  EXPECT_EQ(g.state, GradeState::kMalformed);
  EXPECT_NE(g.problem.find("larger than any grade file"), std::string::npos) << g.problem;
}

TEST(Utf8Text, VerdictsInUtf8) {
  EXPECT_EQ(score::Utf8Text(kOverTime), "HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s");
  EXPECT_EQ(score::Utf8Text("\x80\x8A\xFF"), "\xE2\x82\xAC\xC5\xA0\xCB\x99");
  // Undefined bytes of the code page and control bytes show as escapes.
  EXPECT_EQ(score::Utf8Text("a\x81" "b\x01\x7F"), "a\\x81b\\x01\\x7F");
  EXPECT_EQ(score::DisplayWidth(score::Utf8Text(kOverTime)), kOverTime.size());
}

// The columns a name takes on a terminal: an accent written after its
// letter takes none, a wide character two.
TEST(DisplayWidth, ColumnsOfLettersAccentsAndWideCharacters) {
  struct Case {
    std::string text;
    size_t width;
  };
  const Case kCases[] = {
      {"", 0},
      {"ann", 3},
      {"Jos\xC3\xA9", 4},                    // an accented letter of its own
      {"Jose\xCC\x81", 4},                   // e and a combining acute accent
      {"A\xCC\x8A\xCC\x81ngstr\xC3\xB6m", 8},  // two accents on one letter
      {"\xE6\x97\xA5\xE6\x9C\xAC", 4},       // two wide characters
      {"a\xE2\x80\x8B" "b", 2},               // a zero-width space
      {"\xF0\x9F\x98\x80!", 3},              // an emoji and a letter
      {"\\xFF", 4},                          // a byte shown as its escape
  };
  for (const Case& c : kCases) EXPECT_EQ(score::DisplayWidth(c.text), c.width) << c.text;
}

// ---- the catalogue -------------------------------------------------------------

struct CatalogueCase {
  const char* name;
  std::string bytes;
  std::string wanted;
  std::string error;  // a part of it; "" when the read succeeds
  std::string task;   // the entry chosen
  int tests, items;
  int32_t point;      // points[items][tests]
};

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

const CatalogueCase kCatalogueCases[] = {
    {"only entry", "1\r\nHAROM\r\n1.0\r\n3\r\n1\r\n5 6 7\r\n", "", "", "HAROM", 3, 1, 7},
    {"any letter case", "1\r\nHarom\r\n1.0\r\n3\r\n1\r\n5 6 7\r\n", "hArOm", "", "Harom", 3, 1, 7},
    // The reader's own rules: prefixes, rows over several lines, the rest
    // of a line after its last value skipped.
    {"numbers as the checker reads them",
     "2\r\nOTHER\r\n1\r\n1\r\n1\r\n9\r\nTASK\r\n2.5 s\r\n$3 tests\r\n2\r\n1 $A\r\n%11 rest\r\n"
     "4 5 &7 and more\r\n",
     "task", "", "TASK", 3, 2, 7},
    {"a later entry of the same spelling takes over",
     "3\r\nTASK\r\n1\r\n1\r\n1\r\n1\r\ntask\r\n1\r\n2\r\n1\r\n1 2\r\nTask\r\n1\r\n3\r\n1\r\n1 2 3\r\n",
     "TASK", "", "task", 2, 1, 2},
    {"a skipped entry may be too large",
     "2\r\nBIG\r\n1\r\n21\r\n1\r\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
     "TASK\r\n1\r\n1\r\n1\r\n4\r\n",
     "TASK", "", "TASK", 1, 1, 4},
    {"several entries and no task named", "2\r\nA\r\n1\r\n1\r\n1\r\n1\r\nB\r\n1\r\n1\r\n1\r\n1\r\n",
     "", "has 2 entries: name the task with --task", "", 0, 0, 0},
    {"no entry of the task", "1\r\nA\r\n1\r\n1\r\n1\r\n1\r\n", "B", "has no entry named B", "", 0,
     0, 0},
    {"a value that is no number", "1\r\nA\r\n1\r\nthree\r\n1\r\n1\r\n", "A",
     "entry 1: the number of tests is not a valid number", "", 0, 0, 0},
    {"the task's entry too large", "1\r\nA\r\n1\r\n21\r\n1\r\n1\r\n", "A",
     "the checker takes at most 20 and 5", "", 0, 0, 0},
};

class CatalogueRead : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueRead, PicksTheEntryAsTheCheckerDoes) {
  const CatalogueCase& c = GetParam();
  std::string dir = MakeTempDir();
  WriteFile(dir + "/verseny.dat", c.bytes);
  score::Catalogue cat = score::ReadCatalogue(dir + "/verseny.dat", c.wanted);
  RemoveTree(dir);
  if (!c.error.empty()) {
    EXPECT_FALSE(cat.ok);
    EXPECT_NE(cat.error.find(c.error), std::string::npos) << cat.error;
    return;
  }
  ASSERT_TRUE(cat.ok) << cat.error;
  EXPECT_EQ(cat.task.name, c.task);
  EXPECT_EQ(cat.task.tests, c.tests);
  EXPECT_EQ(cat.task.items, c.items);
  EXPECT_EQ(cat.task.points[c.items][c.tests], c.point);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueRead, ::testing::ValuesIn(kCatalogueCases));

// Every task of a contest, each as the checker of its name picks it.
TEST(CatalogueRead, EveryTaskOfAContest) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/verseny.dat",
            "3\r\nTRI\r\n1.0\r\n2\r\n1\r\n1 2\r\nHULL\r\n2\r\n1\r\n2\r\n3\r\n4\r\n"
            "TRI\r\n3.0\r\n1\r\n1\r\n9\r\n");
  score::Contest contest = score::ReadContest(dir + "/verseny.dat");
  ASSERT_TRUE(contest.ok) << contest.error;
  ASSERT_EQ(contest.tasks.size(), 2u);
  // A name given twice is the later entry's, once and in its first place.
  EXPECT_EQ(contest.tasks[0].name, "TRI");
  EXPECT_EQ(contest.tasks[0].tests, 1);
  EXPECT_EQ(contest.tasks[0].points[1][1], 9);
  EXPECT_EQ(contest.tasks[1].name, "HULL");
  EXPECT_EQ(contest.tasks[1].items, 2);
  EXPECT_EQ(contest.tasks[1].points[2][1], 4);
  // One entry too large for the grade file spoils the contest, as the
  // checker of that task refuses it.
  std::string points;
  for (int t = 0; t < 21; t++) points += " 1";
  WriteFile(dir + "/verseny.dat",
            "2\r\nTRI\r\n1.0\r\n1\r\n1\r\n1\r\nBIG\r\n1.0\r\n21\r\n1\r\n" + points + "\r\n");
  contest = score::ReadContest(dir + "/verseny.dat");
  EXPECT_FALSE(contest.ok);
  EXPECT_NE(contest.error.find("the entry of BIG has 21 tests"), std::string::npos) << contest.error;
  contest = score::ReadContest(dir + "/none.dat");
  EXPECT_FALSE(contest.ok);
  EXPECT_NE(contest.error.find("cannot be read"), std::string::npos) << contest.error;
  RemoveTree(dir);
}

// kvcontest's account of its builds: four fields a line, the text's
// escapes undone, a line of another form left out.
TEST(BuildsRead, LinesOfFourFieldsTheirEscapesUndone) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/builds",
            "ann\tTRI\tbuilt\tcpp\n"
            "bob\tTRI\tbuild-failed\ta.c:1: error\\x0A\\x09next\\x5Cline\\x0\n"
            "cid\tTRI\tno-program\tan empty directory\n"
            "dan\tTRI\tprogram\t\n"
            "eve\tTRI\tsomething\ttext\n"
            "fay\tTRI\tbuilt\n"
            "gus\tTRI\tno-program\ta\tb\n");
  std::vector<score::BuildRecord> records;
  std::string error;
  ASSERT_TRUE(score::ReadBuilds(dir + "/builds", records, error)) << error;
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].contestant, "ann");
  EXPECT_EQ(records[0].kind, "built");
  EXPECT_EQ(records[0].text, "cpp");
  EXPECT_EQ(records[1].kind, "build-failed");
  EXPECT_EQ(records[1].text, "a.c:1: error\n\tnext\\line\\x0");  // an escape cut short stays
  EXPECT_EQ(records[2].text, "an empty directory");
  EXPECT_EQ(records[3].kind, "program");
  EXPECT_EQ(records[3].text, "");
  EXPECT_EQ(records[4].contestant, "gus");
  EXPECT_EQ(records[4].text, "a\tb");  // the last field takes the rest
  EXPECT_FALSE(score::ReadBuilds(dir + "/none", records, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  RemoveTree(dir);
}

TEST(CatalogueRead, MissingCatalogue) {
  score::Catalogue cat = score::ReadCatalogue("/nonexistent/verseny.dat", "");
  EXPECT_FALSE(cat.ok);
  EXPECT_NE(cat.error.find("cannot be read"), std::string::npos) << cat.error;
}

// ---- the command line ------------------------------------------------------------

class Scorer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    mkdir((root_ + "/judge").c_str(), 0755);
    WriteFile(root_ + "/judge/verseny.dat", "1\r\nTri\r\n1.0\r\n3\r\n1\r\n10 20 30\r\n");
  }
  void TearDown() override { RemoveTree(root_); }
  void Contestant(const std::string& name, const std::string* grades) {
    mkdir((root_ + "/" + name).c_str(), 0755);
    if (grades != nullptr) WriteFile(root_ + "/" + name + "/Tri.grd", *grades);
  }
  ProgramRun Score(std::vector<std::string> args) {
    args.insert(args.begin(), KVSCORE_PATH);
    return RunProgramFull(args, root_, "");
  }
  std::string root_;
};

TEST_F(Scorer, TableOfEveryItemAndTotals) {
  Contestant("ann", &kExample);
  ProgramRun run = Score({"judge", "ann"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "Task Tri: 3 tests, 1 item, 60 points\n"
            "contestant  test  points  of  result  ticks  verdict\n"
            "ann         1.1       10  10       1     12  HELYES\n"
            "ann         2.1        0  20       0    999  HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s\n"
            "ann         3.1       30  30       1      3  HELYES\n"
            "\n"
            "contestant  points  of  verdicts\n"
            "ann             40  60  2 HELYES, 1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s\n");
}

// Every kind of grade file side by side: only the complete one has a
// total; the others say what they are, and the exit status says that not
// every contestant has one.
TEST_F(Scorer, GradeFilesOfEveryKind) {
  const std::string partial = kExample.substr(0, 30);
  const std::string malformed = "  1  0\r\n";
  Contestant("ann", &kExample);
  Contestant("bob", nullptr);
  Contestant("cid", &partial);
  Contestant("dan", &malformed);
  ProgramRun run = Score({"--csv", "judge/verseny.dat", "ann", "bob/", "cid", "dan", "eve"});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_EQ(run.output,
            "contestant,test,item,points,max_points,result,time_ticks,verdict,grade_file,problem\n"
            "ann,1,1,10,10,1,12,HELYES,complete,\n"
            "ann,2,1,0,20,0,999,HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s,complete,\n"
            "ann,3,1,30,30,1,3,HELYES,complete,\n"
            "ann,total,,40,60,,,\"2 HELYES, 1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s\",complete,\n"
            "bob,total,,,60,,,,missing,there is no bob/Tri.grd\n"
            "cid,total,,,60,,,,partial,ends inside line 3 of 5\n"
            "dan,total,,,60,,,,malformed,\"line 1 holds 2 results, the catalogue's entry has 3 tests\"\n"
            "eve,total,,,60,,,,missing,there is no directory eve\n");

  run = Score({"--summary", "judge", "ann", "bob", "dan"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Task Tri: 3 tests, 1 item, 60 points\n"
            "contestant  points  of  verdicts\n"
            "ann             40  60  2 HELYES, 1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s\n"
            "bob              -  60  grade file missing: there is no bob/Tri.grd\n"
            "dan              -  60  grade file malformed: line 1 holds 2 results, the catalogue's "
            "entry has 3 tests\n");
}

// One grade file line by line beside what each line is, for the demo and
// for an organiser reading one: the verdict's kind is the results page's,
// from the verdict tables; a grade file that is not complete is named.
TEST_F(Scorer, LinesOfAGradeFileWithWhatTheyAre) {
  const std::string two = "  1  0  0\r\n  0  1  0\r\n 1.1 HELYES\r\n 1.2 HIBA: Output form\xE1tum hiba!\r\n"
                          " 2.1 " + kOverTime + "\r\n 2.2 HELYES\r\n 3.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n"
                          " 3.2 TEST ERROR: Test input not found\r\n12 999 -1 \r\n";
  WriteFile(root_ + "/judge/two.dat", "1\r\nTri\r\n1.0\r\n3\r\n2\r\n1 1 1\r\n2 2 2\r\n");
  // The task's view program, which knows its verdicts, as make_contest.sh
  // installs it.
  ASSERT_EQ(symlink(DRAW_TRIANGLE_PATH, (root_ + "/judge/Tri.view").c_str()), 0);
  Contestant("ann", &two);
  ProgramRun run = Score({"--lines", "judge/two.dat", "ann"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output,
            "  1  0  0                               item 1: the results of tests 1..3 in turn (1: passed)\n"
            "  0  1  0                               item 2: the results of tests 1..3 in turn (1: passed)\n"
            " 1.1 HELYES                             correct\n"
            " 1.2 HIBA: Output form\xC3\xA1tum hiba!        output format\n"
            " 2.1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s            time limit\n"
            " 2.2 HELYES                             correct\n"
            " 3.1 HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny!          no program\n"
            " 3.2 TEST ERROR: Test input not found   test problem\n"
            "12 999 -1                               the running times in ticks (999: the run failed, "
            "-1: not run)\n");
  EXPECT_EQ(run.errors, "");

  Contestant("bob", nullptr);
  run = Score({"--lines", "judge", "bob"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "kvscore: bob: grade file missing: there is no bob/Tri.grd\n");
  run = Score({"--lines", "--csv", "judge", "ann"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--lines shows a grade file alone"), std::string::npos) << run.errors;
  run = Score({"--lines", "judge", "ann", "bob"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--lines shows one contestant's grade file"), std::string::npos);
}

// Names a contestant chose, as the scorer shows them: whatever they hold,
// one line a contestant, no byte that a terminal obeys, letters kept; in
// the CSV a name that begins as a formula is text, and numbers, negative
// ones too, stay numbers.
TEST_F(Scorer, ContestantsNamesAreShownNotObeyed) {
  const std::string title = "\x1B]0;PWNED\x07\x1B[2J";
  const std::string forged = "eve\nmal              60  60  3 HELYES";
  const std::string formula = "=HYPERLINK(\"x\",\"y\")";
  const std::string negative = "  1 -3  1\r\n 1.1 HELYES\r\n 2.1 HELYES\r\n 3.1 HELYES\r\n-1 2 3 \r\n";
  for (const std::string& name : {title, forged, formula, std::string("caf\xC3\xA9")})
    Contestant(name, &kExample);
  Contestant("-neg", &negative);
  ProgramRun run = Score({"--summary", "judge", title, forged, formula, "caf\xC3\xA9", "./-neg"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string over = "2 HELYES, 1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s";
  EXPECT_EQ(run.output,
            "Task Tri: 3 tests, 1 item, 60 points\n"
            "contestant                                points  of  verdicts\n"
            "\\x1B]0;PWNED\\x07\\x1B[2J                       40  60  " + over + "\n"
            "eve\\x0Amal              60  60  3 HELYES      40  60  " + over + "\n"
            "=HYPERLINK(\"x\",\"y\")                           40  60  " + over + "\n"
            "caf\xC3\xA9                                          40  60  " + over + "\n"
            "./-neg                                        40  60  3 HELYES\n");

  Contestant("@SUM(A1)", &kExample);
  run = Score({"--csv", "judge", formula, "./-neg", "@SUM(A1)"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string quoted = "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"";
  EXPECT_EQ(run.output,
            "contestant,test,item,points,max_points,result,time_ticks,verdict,grade_file,problem\n" +
                quoted + ",1,1,10,10,1,12,HELYES,complete,\n" +
                quoted + ",2,1,0,20,0,999,HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s,"
                "complete,\n" +
                quoted + ",3,1,30,30,1,3,HELYES,complete,\n"
                "./-neg,1,1,10,10,1,-1,HELYES,complete,\n"
                "./-neg,2,1,0,20,-3,2,HELYES,complete,\n"
                "./-neg,3,1,30,30,1,3,HELYES,complete,\n"
                "'@SUM(A1),1,1,10,10,1,12,HELYES,complete,\n"
                "'@SUM(A1),2,1,0,20,0,999,HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s,"
                "complete,\n"
                "'@SUM(A1),3,1,30,30,1,3,HELYES,complete,\n" +
                quoted + ",total,,40,60,,,\"" + over + "\",complete,\n"
                "./-neg,total,,40,60,,,3 HELYES,complete,\n"
                "'@SUM(A1),total,,40,60,,,\"" + over + "\",complete,\n");
}

// Names with accents, composed or written after their letters, and wide
// characters line up with the others by the columns they take.
TEST_F(Scorer, TablesAlignedByTheColumnsNamesTake) {
  for (const char* name : {"Jos\xC3\xA9", "Jose\xCC\x81", "\xE6\x97\xA5\xE6\x9C\xAC", "ann"})
    Contestant(name, &kExample);
  ProgramRun run =
      Score({"--summary", "judge", "Jos\xC3\xA9", "Jose\xCC\x81", "\xE6\x97\xA5\xE6\x9C\xAC", "ann"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string over = "2 HELYES, 1 HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s";
  EXPECT_EQ(run.output,
            "Task Tri: 3 tests, 1 item, 60 points\n"
            "contestant  points  of  verdicts\n"
            "Jos\xC3\xA9            40  60  " + over + "\n"
            "Jose\xCC\x81            40  60  " + over + "\n"
            "\xE6\x97\xA5\xE6\x9C\xAC            40  60  " + over + "\n"
            "ann             40  60  " + over + "\n");
}

// Text a contestant chose, as both tools show it.
TEST(ShownText, ControlsAndBrokenUtf8EscapedLettersKept) {
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"plain name-1", "plain name-1"},
      {"\x1B[2J\x07", "\\x1B[2J\\x07"},
      {"a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7F", "del\\x7F"},
      // Letters of two, three and four bytes stay.
      {"\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xA1rv\xC3\xADzt\xC5\xB1r\xC5\x91 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // The C1 controls, U+0080..U+009F, well-formed but obeyed by terminals
      // (U+009B is a CSI).
      {"\xC2\x9B" "2J \xC2\x85", "\\xC2\\x9B2J \\xC2\\x85"},
      {"\xC2\xA0", "\xC2\xA0"},
      // Bytes that begin no character: a lone C1 byte, a stray continuation,
      // an overlong form, a surrogate, beyond U+10FFFF, a sequence cut short.
      {"\x9B" "2J", "\\x9B2J"},
      {"a\x80", "a\\x80"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"\xE2\x82", "\\xE2\\x82"},
      {"\xE2\x82" "A", "\\xE2\\x82" "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(score::ShownText(c.bytes), c.shown);
  }
}

struct ArgumentCase {
  std::vector<std::string> args;
  std::string complaint;  // a part of standard error
};

TEST_F(Scorer, SaysWhatIsWrongWithItsArguments) {
  Contestant("ann", &kExample);
  const ArgumentCase cases[] = {
      {{}, "give the catalogue and at least one contestant's directory"},
      {{"judge"}, "give at least one contestant's directory after judge"},
      {{"--task"}, "--task needs the task's name"},
      {{"--color", "judge", "ann"}, "unknown option '--color'"},
      {{"--task", "other", "judge", "ann"}, "has no entry named OTHER"},
      {{"nowhere", "ann"}, "nowhere: cannot be read"},
  };
  for (const ArgumentCase& c : cases) {
    ProgramRun run = Score(c.args);
    EXPECT_EQ(run.status, 2) << c.complaint;
    EXPECT_EQ(run.output, "") << c.complaint;
    EXPECT_NE(run.errors.find(c.complaint), std::string::npos) << run.errors;
  }
  ProgramRun help = Score({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: kvscore ", 0), 0u) << help.output;
}

}  // namespace
