// One table of tests and answers judged through all five doors of the one
// check: the framework's checker in its directory layout, the Kattis/DOMjudge
// output validator, the testlib checker, the same in ejudge's exit statuses,
// and the CMS checker. Every row must reach the same verdict in every door,
// and every door must hand it over as docs/judges.md says: exit status,
// message, feedback and result files; where contestants may read the
// message, the witness of a judged answer only when the organiser asks.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "tasks/triangle/triangle.h"
#include "kvalor/kvalor.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

namespace {

// How the framework's verdict is classified by every door.
enum Kind {
  kCorrect,    // "HELYES"
  kWrong,      // any other "HIBA: ..." verdict
  kBadFormat,  // the format-error verdict
  kTestError,  // a "TEST ERROR: ..." verdict, or a file of the judge missing
  kFatal,      // the check ends with a fatal error: a test-data problem too
  kNoOutputToJudge  // the contestant's output file is missing: wrong where
                    // the verdict is a result, a presentation error for
                    // testlib, which takes a missing output as one
};

// Files a row leaves out.
enum Missing { kNothing, kNoOutputFile, kNoInputFile, kNoAnswerFile };

struct Row {
  const char* name;
  std::string input;    // the test input
  std::string output;   // the contestant's output
  Kind kind;
  std::string verdict;  // Windows-1250: the framework's verdict; for kFatal
                        // the doors' verdict
  std::string detail;   // what the doors add after the verdict (ASCII)
  int fatal = 0;        // kFatal: the framework's exit status
  Missing missing = kNothing;
};

// Rows by name in test listings, not as bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The right triangle (0,0), (10,0), (0,10) around q = (1,1), corners 1 and
// 2: answer 3 is correct. Extra points follow the three.
std::string Triangle(const std::vector<std::string>& extra = {}, const std::string& head = "") {
  std::vector<std::string> lines = {
      head.empty() ? std::to_string(3 + extra.size()) + " 1 1 1 2" : head, "0 0", "10 0",
      "0 10"};
  for (const std::string& e : extra) lines.push_back(e);
  return Crlf(lines);
}

const std::string kBad106 = "TEST ERROR: Runtime error 106";
const std::string kBad215 = "TEST ERROR: Runtime error 215";
const std::string kNot106 = "a value of the test input is not a valid number";
const std::string kNot215 =
    "an orientation product leaves the signed 64-bit range: the test's coordinates are too large";

std::vector<Row> Rows() {
  const std::string t = Triangle();
  // A fourth point (2,2) inside triangle 1 2 3; with it, corner 4 puts q on
  // the side from (0,0) to (2,2).
  const std::string inner = Triangle({"2 2"});
  // Corners at three corners of the 32-bit range: the first orientation
  // product overflows.
  const std::string extreme = Crlf({"3 0 0 1 2", "-2147483648 -2147483648",
                                    "2147483647 -2147483648", "-2147483648 2147483647"});
  std::string junk;
  for (int i = 0; i < 2000000; i++) junk += "xyzzy 42 ";
  return {
      // Every number form the reader accepts for the answer 3.
      {"Plain", t, "3", kCorrect, kHelyes, ""},
      {"LineEnd", t, "3\r\n", kCorrect, kHelyes, ""},
      {"Plus", t, "+3\n", kCorrect, kHelyes, ""},
      {"LeadingZeros", t, "0003", kCorrect, kHelyes, ""},
      {"Dollar", t, "$3", kCorrect, kHelyes, ""},
      {"HexPrefix", t, "0x3", kCorrect, kHelyes, ""},
      {"HexPrefixUpper", t, "0X3", kCorrect, kHelyes, ""},
      {"Binary", t, "%11", kCorrect, kHelyes, ""},
      {"Octal", t, "&3", kCorrect, kHelyes, ""},
      {"BlanksFirst", t, " \r\n\t \r3", kCorrect, kHelyes, ""},
      {"MoreAfter", t, "3 and more words\r\nand lines", kCorrect, kHelyes, ""},
      // Forms it refuses, and values that are no point number.
      {"Letters", t, "abc", kBadFormat, kFormat, ""},
      {"DigitThenLetter", t, "3x", kBadFormat, kFormat, ""},
      {"Real", t, "3.0", kBadFormat, kFormat, ""},
      {"Exponent", t, "3e0", kBadFormat, kFormat, ""},
      {"SignAfterPrefix", t, "$-3", kBadFormat, kFormat, ""},
      {"BeyondInt32", t, "2147483648", kBadFormat, kFormat, ""},
      {"ByteOrderMark", t, "\xEF\xBB\xBF" "3", kBadFormat, kFormat, ""},
      {"Negative", t, "-3", kWrong, kIndex, ""},
      {"AllOnesHex", t, "$FFFFFFFF", kWrong, kIndex, ""},
      {"Zero", t, "0", kWrong, kIndex, ""},
      {"BeyondN", t, "4", kWrong, kIndex, ""},
      {"Empty", t, "", kWrong, kIndex, ""},
      {"OnlyBlanks", t, "  \r\n\r\n", kWrong, kIndex, ""},
      {"EndMarkerFirst", t, "\x1A" "3", kWrong, kIndex, ""},
      // Each verdict of the check.
      {"CornerA", t, "1", kWrong, kCorner, ""},
      {"CornerB", t, "2", kWrong, kCorner, ""},
      {"QOnASide", inner, "4", kWrong, kOutside, ""},
      {"PointInside", inner, "3", kWrong, kInside, ""},
      {"NoOutputFile", t, "", kNoOutputToJudge, kNoOutput, "", 0, kNoOutputFile},
      // Huge outputs: the answer first, then megabytes; megabytes of blanks,
      // then the answer; a token of a million digits.
      {"HugeAfterAnswer", t, "3\r\n" + junk, kCorrect, kHelyes, ""},
      {"HugeBlanksFirst", t, std::string(5000000, ' ') + "3", kCorrect, kHelyes, ""},
      {"HugeToken", t, std::string(1000000, '7'), kBadFormat, kFormat, ""},
      // Faults of the test data and of the judge's files.
      {"NoPoints", Triangle({}, "0 1 1 1 2"), "3", kTestError, kBadCount, ""},
      {"TooManyPoints", Triangle({}, "100001 1 1 1 2"), "3", kTestError, kBadCount, ""},
      {"SameCorners", Triangle({}, "3 1 1 2 2"), "3", kTestError, kBadCorners, ""},
      {"CornerBeyondN", Triangle({}, "3 1 1 1 4"), "3", kTestError, kBadCorners, ""},
      {"MalformedInput", Triangle({}, "3 1 1 x 2"), "3", kFatal, kBad106, kNot106, 106},
      {"MalformedPoint", Crlf({"3 1 1 1 2", "0 0", "10 0.5", "0 10"}), "3", kFatal, kBad106,
       kNot106, 106},
      {"Overflow", extreme, "3", kFatal, kBad215, kNot215, 215},
      {"NoInputFile", t, "3", kTestError, kNoInput, "", 0, kNoInputFile},
      {"NoAnswerFile", t, "3", kTestError, kNoExpected, "the answer file cannot be opened", 0,
       kNoAnswerFile},
  };
}

// The bytes as UTF-8, by the C library's own Windows-1250 table.
std::string Utf8Of(const std::string& cp1250) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = cp1250;
  std::string out(in.size() * 3 + 1, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

void WriteWitnessAndEnd(uint16_t number) {
  NoteFatalInCheck(number);
  WriteStr(StdOutput(), WitnessLine(LastWitness()), 0);
  EndWrite(StdOutput());
  EndRun(0);
}

// The witness line the check itself gives for the files of a row, worked out
// in a child of this (native) test program, since a fault of the test data
// ends the run; empty when the check did not judge.
std::string WitnessOf(const std::string& dir) {
  ChildResult child = RunInChild([&] {
    SetFatalHandler(WriteWitnessAndEnd);
    if (PrepareOneTest((dir + "/test.in").c_str(), (dir + "/team.out").c_str()) != kOneTestReady)
      return;
    CheckTest();
    WriteStr(StdOutput(), WitnessLine(LastWitness()), 0);
    EndWrite(StdOutput());
  });
  EXPECT_TRUE(child.exited && child.status == 0);
  return child.output;
}

// A judged answer that the check did not accept: its detail is the
// witness, which names the test's points.
bool HasWitness(const Row& row) {
  return (row.kind == kWrong || row.kind == kBadFormat) && row.missing == kNothing;
}

// The message a door hands over: the verdict, then after the door's
// separator the detail: the check's witness line for an answer judged
// wrong (unless `witness` is false: the verdict alone) and for a fatal
// error of the check, or what the door found itself.
std::string Message(const Row& row, const std::string& separator, const std::string& dir,
                    bool witness = true) {
  std::string m = Utf8Of(row.verdict);
  if (HasWitness(row) && !witness) return m;
  std::string detail = row.detail;
  if (row.kind == kFatal) {
    // The witness line names the reason and where the check stopped.
    detail = WitnessOf(dir);
    EXPECT_NE(detail.find(row.detail.substr(0, 20)), std::string::npos) << detail;
  } else if (row.kind != kCorrect && row.missing == kNothing) {
    EXPECT_TRUE(detail.empty()) << "a judged row's detail is the witness";
    detail = WitnessOf(dir);
    EXPECT_FALSE(detail.empty());
  }
  if (!detail.empty()) m += separator + detail;
  return m;
}

// XML character data: the four characters a message may hold that XML
// gives entities.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

bool IsTestProblem(Kind kind) { return kind == kTestError || kind == kFatal; }

// A test info file as ejudge writes one, with its LF line ends.
const std::string kInfoFile = "params = 3 1 1\ncomment = \"the right triangle\"\nexit_code = 0\n";

class Doors : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    ASSERT_FALSE(root_.empty());
    const Row& row = GetParam();
    if (row.missing != kNoInputFile) WriteFile(root_ + "/test.in", row.input);
    if (row.missing != kNoAnswerFile) WriteFile(root_ + "/test.ans", "3\r\n");
    if (row.missing != kNoOutputFile) WriteFile(root_ + "/team.out", row.output);
    RunProgram({"mkdir", root_ + "/feedback"}, root_);
  }
  void TearDown() override { RemoveTree(root_); }

  // A door's program: the environment's (a Windows build under the
  // wrapper) or the one built with the tests. Under the wrapper only the
  // doors named in the environment are run.
  bool DoorExe(const char* envName, const char* built, std::string& exe) {
    exe = CheckerUnderTest(envName, built);
    return !UnderWrapper() || exe != built;
  }

  ProgramRun RunDoor(const std::string& exe, const std::vector<std::string>& args,
                     const std::string& input = "", bool detailsInEnvironment = false) {
    std::vector<std::string> argv = WrappedCommand(exe, args);
    if (detailsInEnvironment) argv.insert(argv.begin(), {"env", "KV_DOOR_DETAILS=1"});
    return RunProgramFull(argv, root_, input);
  }

  // The testlib convention in a system's exit statuses, with or without the
  // witness: the message in the -appes result file, when the run was given
  // result.xml, and only testlib's pointer to it on the standard error;
  // else the outcome and the message on the standard error.
  void ExpectTestlib(const ProgramRun& run, const std::vector<int>& statuses, bool witness,
                     bool resultFile) {
    const Row& row = GetParam();
    struct Outcome {
      int status;
      std::string name, xml;
    };
    Outcome o = row.kind == kCorrect ? Outcome{statuses[0], "ok", "accepted"}
                : row.kind == kWrong ? Outcome{statuses[1], "wrong answer", "wrong-answer"}
                : row.kind == kBadFormat || row.kind == kNoOutputToJudge
                    ? Outcome{statuses[2], "wrong output format", "presentation-error"}
                    : Outcome{statuses[3], "FAIL", "fail"};
    EXPECT_EQ(run.status, o.status);
    std::string message = Message(row, " - ", root_, witness);
    if (resultFile) {
      EXPECT_EQ(Escape(run.errors), Escape("See file to check exit message\r\n"));
      EXPECT_EQ(Escape(ReadFile(root_ + "/result.xml")),
                Escape("<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"" + o.xml +
                       "\">" + Xml(message) + "</result>\r\n"));
    } else {
      EXPECT_EQ(Escape(run.errors), Escape(o.name + " " + message + "\r\n"));
      EXPECT_FALSE(FileExists(root_ + "/result.xml"));
    }
    EXPECT_EQ(run.output, "");
  }

  // ejudge's test info file, which the door must leave as it is.
  void WriteInfoFile() { WriteFile(root_ + "/test.inf", kInfoFile); }
  void ExpectInfoFileUntouched() {
    EXPECT_EQ(Escape(ReadFile(root_ + "/test.inf")), Escape(kInfoFile));
  }

  // CMS: the score; the contestant's line, the verdict alone unless the
  // witness is asked for; the witness for the organisers on a line of its
  // own otherwise.
  void ExpectCms(const ProgramRun& run, bool details) {
    const Row& row = GetParam();
    std::string errors = Message(row, " - ", root_, details) + "\r\n";
    if (HasWitness(row) && !details)
      errors += "ADMIN_MESSAGE: " + WitnessOf(root_) + "\r\n";
    EXPECT_EQ(Escape(run.errors), Escape(errors));
    if (IsTestProblem(row.kind)) {
      // A checker failure, never a score.
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output, "");
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, row.kind == kCorrect ? "1.0\r\n" : "0.0\r\n");
    }
  }

  std::string root_;
};

TEST_P(Doors, FrameworkChecker) {
  const Row& row = GetParam();
  std::string exe;
  if (!DoorExe("KV_CHECKER_EXE", TRIANGLE_CHECKER_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "KV_CHECKER_EXE names none";
  std::string judge = root_ + "/judge";
  std::string work = root_ + "/work";
  RunProgram({"mkdir", judge, work}, root_);
  WriteFile(judge + "/verseny.dat", Crlf({"1", "TRI", "2.0", "1", "1", "1"}));
  if (row.missing != kNoInputFile) WriteFile(judge + "/TRI.be1", row.input);
  if (row.missing != kNoAnswerFile) WriteFile(judge + "/TRI.ki1", "3\r\n");
  if (row.missing != kNoOutputFile) WriteFile(work + "/TRI.ki1", row.output);
  WriteFile(work + "/TRI.exe", "contestant program");
  WriteFile(work + "/TRI.st1", TimeBytes(1, 0));
  InstallChecker(exe, judge, "TRI.exe");
  ChildResult run = RunInstalledChecker(judge, "TRI.exe", work);
  ASSERT_TRUE(run.exited);

  if (row.kind == kFatal) {
    EXPECT_EQ(run.status, row.fatal);
    std::string head = "Runtime error " + std::to_string(row.fatal) + " at $";
    EXPECT_EQ(run.output.substr(0, head.size()), head);
    EXPECT_FALSE(FileExists(work + "/TRI.grd"));
    return;
  }
  EXPECT_EQ(run.status, 0);
  std::string console = row.missing == kNoInputFile    ? kInputConsole
                        : row.missing == kNoAnswerFile ? kExpectedConsole
                                                       : "";
  EXPECT_EQ(Escape(run.output), Escape(console));
  std::string result = row.kind == kCorrect ? "  1" : "  0";
  EXPECT_EQ(Escape(ReadFile(work + "/TRI.grd")),
            Escape(Crlf({result, " 1.1 " + row.verdict, "1 "})));
}

TEST_P(Doors, KattisOutputValidator) {
  const Row& row = GetParam();
  // The validator reads the output from its standard input, which always
  // exists.
  if (row.missing == kNoOutputFile)
    GTEST_SKIP() << "the Kattis validator reads the output from its standard input, so no output"
                    " file can be missing";
  std::string exe;
  if (!DoorExe("KV_KATTIS_EXE", TRIANGLE_KATTIS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "KV_KATTIS_EXE names none";
  // The problem's validator_flags come after the three arguments; they are
  // ignored.
  ProgramRun run = RunDoor(exe, {"test.in", "test.ans", "feedback", "case_sensitive",
                                 "float_tolerance", "1e-6"},
                           row.output);
  ASSERT_TRUE(run.exited);
  int status = row.kind == kCorrect ? 42 : IsTestProblem(row.kind) ? 1 : 43;
  EXPECT_EQ(run.status, status);
  // The jury's file keeps the witness, its lines ended by LF alone; the
  // standard error, which DOMjudge appends to it, stays empty.
  std::string message = Message(row, "\n", root_) + "\n";
  EXPECT_EQ(ReadFile(root_ + "/feedback/judgemessage.txt").find('\r'), std::string::npos);
  EXPECT_EQ(Escape(ReadFile(root_ + "/feedback/judgemessage.txt")), Escape(message));
  EXPECT_EQ(Escape(run.errors), "");
  EXPECT_EQ(run.output, "");
}

TEST_P(Doors, TestlibChecker) {
  std::string exe;
  if (!DoorExe("KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "KV_TESTLIB_EXE names none";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans", "result.xml", "-appes"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, false, true);
}

// Without a result file the message goes onto the standard error.
TEST_P(Doors, TestlibCheckerOnTheStandardError) {
  std::string exe;
  if (!DoorExe("KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_TESTLIB_EXE names none";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, false, false);
}

// The witness on request, and testlib's own options, which may stand
// anywhere and are ignored.
TEST_P(Doors, TestlibCheckerWithDetailsAndTestlibOptions) {
  std::string exe;
  if (!DoorExe("KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_TESTLIB_EXE names none";
  ProgramRun run = RunDoor(exe, {"--testset", "tests", "test.in", "--details", "team.out",
                                 "--group", "g1", "test.ans", "result.xml", "-appes"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, true, true);
}

// ejudge reads 0, 5 (wrong answer), 4 (presentation error) and 6 (check
// failed), and passes INPUT OUTPUT CORR, then INFO with use_info and TGZDIR
// WORKDIR with use_tgz: the verdict goes onto the standard error whatever
// follows the three files, and the info file stays byte for byte as it was.
TEST_P(Doors, EjudgeChecker) {
  std::string exe;
  if (!DoorExe("KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_EJUDGE_EXE names none";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 5, 4, 6}, false, false);
}

TEST_P(Doors, EjudgeCheckerWithTheInfoFile) {
  std::string exe;
  if (!DoorExe("KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_EJUDGE_EXE names none";
  WriteInfoFile();
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans", "test.inf"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 5, 4, 6}, false, false);
  ExpectInfoFileUntouched();
}

TEST_P(Doors, EjudgeCheckerWithSixArgumentsAndDetailsFromTheEnvironment) {
  std::string exe;
  if (!DoorExe("KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_EJUDGE_EXE names none";
  WriteInfoFile();
  RunProgram({"mkdir", root_ + "/tgz", root_ + "/work"}, root_);
  ProgramRun run =
      RunDoor(exe, {"test.in", "team.out", "test.ans", "test.inf", "tgz", "work"}, "", true);
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 5, 4, 6}, true, false);
  ExpectInfoFileUntouched();
  ChildResult left = RunProgram({"find", "tgz", "work", "-mindepth", "1"}, root_);
  EXPECT_EQ(left.output, "");
}

TEST_P(Doors, CmsChecker) {
  std::string exe;
  if (!DoorExe("KV_CMS_EXE", TRIANGLE_CMS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "KV_CMS_EXE names none";
  ProgramRun run = RunDoor(exe, {"test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  ExpectCms(run, false);
}

TEST_P(Doors, CmsCheckerWithDetails) {
  std::string exe;
  if (!DoorExe("KV_CMS_EXE", TRIANGLE_CMS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_CMS_EXE names none";
  ProgramRun run = RunDoor(exe, {"--details", "test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  ExpectCms(run, true);
}

TEST_P(Doors, CmsCheckerWithDetailsFromTheEnvironment) {
  std::string exe;
  if (!DoorExe("KV_CMS_EXE", TRIANGLE_CMS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run, and KV_CMS_EXE names none";
  ProgramRun run = RunDoor(exe, {"test.in", "test.ans", "team.out"}, "", true);
  ASSERT_TRUE(run.exited);
  ExpectCms(run, true);
}

// What each door does with a command line or a file of its own that is
// wrong: its system's failure status, a line that says why, and nothing
// that could be read as a verdict.
struct CommandCase {
  const char* name;
  const char* envName;
  const char* built;
  std::vector<std::string> args;
  int status;
  std::string errors;       // the standard error, whole
  std::string resultFile;   // a file that must hold resultBytes afterwards
                            // ("" none): one the door wrote, or ejudge's
                            // info file, which it must leave alone
  std::string resultBytes;  // its contents
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class DoorCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DoorCommands, FailOrJudgeAsTheirSystemExpects) {
  const CommandCase& c = GetParam();
  std::string exe = CheckerUnderTest(c.envName, c.built);
  if (UnderWrapper() && exe == c.built)
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "none is named for it";
  std::string root = MakeTempDir();
  WriteFile(root + "/test.in", Triangle());
  WriteFile(root + "/test.ans", "3\r\n");
  WriteFile(root + "/team.out", "3\r\n");
  WriteFile(root + "/test.inf", kInfoFile);
  RunProgram({"mkdir", root + "/feedback"}, root);
  ProgramRun run = RunProgramFull(WrappedCommand(exe, c.args), root, "3\r\n");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(Escape(run.errors), Escape(c.errors));
  EXPECT_EQ(run.output, "");
  if (!c.resultFile.empty()) {
    EXPECT_EQ(Escape(ReadFile(root + "/" + c.resultFile)), Escape(c.resultBytes));
  }
  RemoveTree(root);
}

const std::string kTestlibUsage =
    "FAIL usage: triangle_testlib [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]\r\n";
const std::string kEjudgeUsage =
    "FAIL usage: triangle_ejudge [--details] INPUT OUTPUT ANSWER [INFO] [TGZDIR WORKDIR]\r\n";
const std::string kSeeResultFile = "See file to check exit message\r\n";

INSTANTIATE_TEST_SUITE_P(
    Commands, DoorCommands,
    ::testing::Values(
        CommandCase{"KattisTooFewArguments", "KV_KATTIS_EXE", TRIANGLE_KATTIS_PATH,
                    {"test.in", "test.ans"}, 1,
                    "usage: triangle_kattis INPUT ANSWER FEEDBACK_DIR [flags...] < OUTPUT\n", "",
                    ""},
        CommandCase{"KattisFeedbackDirWithSeparator", "KV_KATTIS_EXE", TRIANGLE_KATTIS_PATH,
                    {"test.in", "test.ans", "feedback/"}, 42, "", "feedback/judgemessage.txt",
                    "HELYES\n"},
        CommandCase{"KattisNoFeedbackDir", "KV_KATTIS_EXE", TRIANGLE_KATTIS_PATH,
                    {"test.in", "test.ans", "nowhere"}, 1,
                    "HELYES\nTEST ERROR: judgemessage.txt cannot be written in the feedback "
                    "directory\n",
                    "", ""},
        CommandCase{"TestlibTooFewArguments", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out"}, 3, kTestlibUsage, "", ""},
        CommandCase{"TestlibTooManyArguments", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "r", "-appes", "x"}, 3, kTestlibUsage,
                    "", ""},
        CommandCase{"TestlibFifthNotAppes", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "result.txt", "-xml"}, 3,
                    "FAIL the fifth argument must be -appes\r\n", "", ""},
        CommandCase{"TestlibNoResultFile", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans"}, 0, "ok HELYES\r\n", "", ""},
        CommandCase{"TestlibPlainResultFile", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "result.txt"}, 0, kSeeResultFile,
                    "result.txt", "HELYES\r\n"},
        CommandCase{"TestlibUpperCaseAppes", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "result.xml", "-APPES"}, 0,
                    kSeeResultFile, "result.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = "
                    "\"accepted\">HELYES</result>\r\n"},
        CommandCase{"TestlibResultFileUnwritable", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "nowhere/result.txt"}, 3,
                    "FAIL the result file cannot be written\r\n", "", ""},
        CommandCase{"TestlibTestsetWithoutName", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "--testset"}, 3,
                    "FAIL --testset needs a name after it\r\n", "", ""},
        CommandCase{"TestlibGroupWithoutName", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"test.in", "team.out", "test.ans", "--group"}, 3,
                    "FAIL --group needs a name after it\r\n", "", ""},
        // The options' names are taken whole: a testset named like an
        // argument is still the testset's name.
        CommandCase{"TestlibTestsetNamedDetails", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"--testset", "--details", "test.in", "team.out", "test.ans"}, 0,
                    "ok HELYES\r\n", "", ""},
        // A help option among other arguments is no call for help.
        CommandCase{"TestlibHelpAmongArguments", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                    {"--help", "test.in"}, 3, kTestlibUsage, "", ""},
        CommandCase{"EjudgeTooFewArguments", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out"}, 6, kEjudgeUsage, "", ""},
        // ejudge's own arguments after the three files are neither read
        // nor written, whatever they name: the info file stays as it was.
        CommandCase{"EjudgeInfoFileLeftAlone", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out", "test.ans", "test.inf"}, 0, "ok HELYES\r\n",
                    "test.inf", kInfoFile},
        CommandCase{"EjudgeFourthArgumentNeverOpened", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out", "test.ans", "nowhere/test.inf"}, 0,
                    "ok HELYES\r\n", "", ""},
        CommandCase{"EjudgeTgzWithoutInfo", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out", "test.ans", "nowhere", "-appes"}, 0,
                    "ok HELYES\r\n", "", ""},
        CommandCase{"EjudgeSixArguments", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out", "test.ans", "test.inf", "tgz", "work"}, 0,
                    "ok HELYES\r\n", "test.inf", kInfoFile},
        CommandCase{"EjudgeSevenArguments", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                    {"test.in", "team.out", "test.ans", "test.inf", "tgz", "work", "x"}, 6,
                    kEjudgeUsage, "test.inf", kInfoFile},
        CommandCase{"CmsTooFewArguments", "KV_CMS_EXE", TRIANGLE_CMS_PATH,
                    {"test.in", "test.ans"}, 1,
                    "usage: triangle_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\r\n",
                    "", ""},
        CommandCase{"CmsDetailsDoNotCountAsAnArgument", "KV_CMS_EXE", TRIANGLE_CMS_PATH,
                    {"test.in", "--details", "test.ans"}, 1,
                    "usage: triangle_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT\r\n",
                    "", ""}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Extra arguments of CMS are ignored; the score still comes alone on the
// standard output.
TEST(DoorCommandsCms, ExtraArgumentsAreIgnored) {
  std::string exe = CheckerUnderTest("KV_CMS_EXE", TRIANGLE_CMS_PATH);
  if (UnderWrapper() && exe == TRIANGLE_CMS_PATH)
    GTEST_SKIP() << "under the emulator only the Windows build is run, and "
                    "KV_CMS_EXE names none";
  std::string root = MakeTempDir();
  WriteFile(root + "/test.in", Triangle());
  WriteFile(root + "/test.ans", "3\r\n");
  WriteFile(root + "/team.out", "3\r\n");
  ProgramRun run =
      RunProgramFull(WrappedCommand(exe, {"test.in", "test.ans", "team.out", "extra"}), root, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "1.0\r\n");
  EXPECT_EQ(run.errors, "HELYES\r\n");
  RemoveTree(root);
}

// Every door's help: the synopsis first, on the standard output, status 0,
// for --help and -h alike.
struct HelpCase {
  const char* name;
  const char* envName;
  const char* built;
  std::string synopsis;
  std::vector<std::string> mentions;  // words the help must give
  std::string lineEnd = "\r\n";      // the door's line end
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class DoorHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(DoorHelp, HelpGoesToTheStandardOutputWithStatusZero) {
  const HelpCase& c = GetParam();
  std::string exe = CheckerUnderTest(c.envName, c.built);
  if (UnderWrapper() && exe == c.built) GTEST_SKIP();
  std::string root = MakeTempDir();
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    ProgramRun run = RunProgramFull(WrappedCommand(exe, {option}), root, "");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.substr(0, c.synopsis.size() + c.lineEnd.size()),
              c.synopsis + c.lineEnd);
    for (const std::string& word : c.mentions)
      EXPECT_NE(run.output.find(word), std::string::npos) << word << "\n" << run.output;
    EXPECT_EQ(run.output.substr(run.output.size() - c.lineEnd.size()), c.lineEnd);
    // A door of LF line ends writes no CR at all.
    EXPECT_EQ(run.output.find('\r') != std::string::npos, c.lineEnd == "\r\n");
  }
  RemoveTree(root);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DoorHelp,
    ::testing::Values(
        HelpCase{"Kattis", "KV_KATTIS_EXE", TRIANGLE_KATTIS_PATH,
                 "triangle_kattis INPUT ANSWER FEEDBACK_DIR [flags...] < OUTPUT",
                 {"judgemessage.txt", "42 accepted", "43 wrong answer", "1 judge error"},
                 "\n"},
        HelpCase{"Testlib", "KV_TESTLIB_EXE", TRIANGLE_TESTLIB_PATH,
                 "triangle_testlib [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]",
                 {"0 ok", "1 wrong answer", "2 wrong output format", "3 FAIL", "--testset",
                  "--group", "KV_DOOR_DETAILS=1", "See file to check exit message"}},
        HelpCase{"Ejudge", "KV_EJUDGE_EXE", TRIANGLE_EJUDGE_PATH,
                 "triangle_ejudge [--details] INPUT OUTPUT ANSWER [INFO] [TGZDIR WORKDIR]",
                 {"0 ok", "5 wrong answer", "4 wrong output format", "6 FAIL", "use_info",
                  "never written", "use_corr = 1"}},
        HelpCase{"Cms", "KV_CMS_EXE", TRIANGLE_CMS_PATH,
                 "triangle_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT [ignored...]",
                 {"1.0 or 0.0", "ADMIN_MESSAGE:", "KV_DOOR_DETAILS=1", "0 judged"}},
        HelpCase{"InputValidator", "KV_INPUT_EXE", TRIANGLE_INPUT_PATH,
                 "triangle_input [--strict] [--input PATH] [flags...] < INPUT",
                 {"42 a sound test", "43 not", "an answer c exists", "--strict",
                  "generator's form"}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// Paths of the judging system longer than a file name of the framework
// (255 bytes) reach every door whole: the test's files and the feedback
// directory or result file 300 bytes and more down.
TEST(DoorPaths, PathsOfThreeHundredBytesAreOpenedWhole) {
  if (UnderWrapper()) GTEST_SKIP() << "Win32 names stop at MAX_PATH (260 bytes)";
  std::string root = MakeTempDir();
  std::string deep = root;
  for (int i = 0; i < 6; i++) deep += "/" + std::string(50, static_cast<char>('a' + i));
  RunProgram({"mkdir", "-p", deep + "/feedback"}, root);
  ASSERT_GT(deep.size(), 300u);
  // Point 2 is a corner: a wrong answer, so that the verdict is the check's.
  WriteFile(deep + "/test.in", Triangle());
  WriteFile(deep + "/test.ans", "3\r\n");
  WriteFile(deep + "/team.out", "2\r\n");
  const std::string in = deep + "/test.in", ans = deep + "/test.ans", out = deep + "/team.out";
  const std::string corner = Utf8Of(kCorner);

  ProgramRun kattis = RunProgramFull({TRIANGLE_KATTIS_PATH, in, ans, deep + "/feedback"}, root,
                                     "2\r\n");
  EXPECT_EQ(kattis.status, 43) << kattis.errors;
  EXPECT_EQ(ReadFile(deep + "/feedback/judgemessage.txt").substr(0, corner.size()), corner);

  ProgramRun testlib =
      RunProgramFull({TRIANGLE_TESTLIB_PATH, in, out, ans, deep + "/result.txt"}, root, "");
  EXPECT_EQ(testlib.status, 1) << testlib.errors;
  EXPECT_EQ(testlib.errors, "See file to check exit message\r\n");
  EXPECT_EQ(ReadFile(deep + "/result.txt"), corner + "\r\n");

  ProgramRun ejudge = RunProgramFull({TRIANGLE_EJUDGE_PATH, in, out, ans}, root, "");
  EXPECT_EQ(ejudge.status, 5) << ejudge.errors;
  EXPECT_EQ(ejudge.errors, "wrong answer " + corner + "\r\n");

  ProgramRun cms = RunProgramFull({TRIANGLE_CMS_PATH, in, ans, out}, root, "");
  EXPECT_EQ(cms.status, 0) << cms.errors;
  EXPECT_EQ(cms.output, "0.0\r\n");
  EXPECT_EQ(cms.errors.substr(0, corner.size() + 2), corner + "\r\n");

  ProgramRun input = RunProgramFull({TRIANGLE_INPUT_PATH, "--input", in}, root, "");
  EXPECT_EQ(input.status, 42) << input.errors;
  RemoveTree(root);
}

INSTANTIATE_TEST_SUITE_P(Table, Doors, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
