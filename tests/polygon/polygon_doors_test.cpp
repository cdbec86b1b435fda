// One table of point-in-polygon tests and answers through every door of the
// one check: the framework's checker, the Kattis/DOMjudge output validator,
// the testlib checker (with its result file and without), ejudge's exit
// statuses, and the CMS checker. Every row reaches the same verdict in
// every door, handed over as that system expects; the detail after the
// verdict is the check's own witness line, worked out here by the task's
// library in a child process.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "tasks/polygon/polygon.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

namespace {

enum Kind { kCorrect, kWrong, kBadFormat, kTestError, kFatal };

struct Row {
  const char* name;
  std::string input;
  std::string output;
  Kind kind;
  std::string verdict;  // Windows-1250
  int fatal = 0;        // kFatal: the framework checker's exit status
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::string kSquare = Crlf({"4 2 2", "0 0", "4 0", "4 4", "0 4"});        // q inside
const std::string kOnSide = Crlf({"4 2 0", "0 0", "4 0", "4 4", "0 4"});        // on side 1
const std::string kOutsideQ = Crlf({"4 9 2", "0 0", "4 0", "4 4", "0 4"});      // outside

std::vector<Row> Rows() {
  return {
      {"Inside", kSquare, "-1\r\n", kCorrect, "HELYES"},
      {"OnTheBorder", kOnSide, "0", kCorrect, "HELYES"},
      {"Outside", kOutsideQ, "+1", kCorrect, "HELYES"},
      {"WrongInside", kSquare, "1", kWrong, "HIBA: a q pont a soksz\xF6g belsej\xE9" "ben van!"},
      {"WrongBorder", kOnSide, "-1", kWrong, "HIBA: a q pont a soksz\xF6g hat\xE1r\xE1n van!"},
      {"WrongOutside", kOutsideQ, "0", kWrong, "HIBA: a q pont a soksz\xF6g\xF6n k\xEDv\xFCl van!"},
      {"BadValue", kSquare, "7", kWrong, "HIBA: a v\xE1lasz csak -1, 0 vagy 1 lehet!"},
      {"Letters", kSquare, "in", kBadFormat, "HIBA: Output form\xE1tum hiba!"},
      {"Empty", kOnSide, "", kBadFormat, "HIBA: Output form\xE1tum hiba!"},
      {"TooFewVertices", Crlf({"2 0 0", "0 0", "1 1"}), "0", kTestError,
       "TEST ERROR: Invalid number of vertices"},
      {"CoordinateBeyondTheBound", Crlf({"3 0 0", "0 0", "1518500249 0", "0 1"}), "1",
       kTestError, "TEST ERROR: Coordinate out of range"},
      {"MalformedVertex", Crlf({"4 2 2", "0 0", "4 x", "4 4", "0 4"}), "-1", kFatal,
       "TEST ERROR: Runtime error 106", 106},
  };
}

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
  NotePolygonFatal(number);
  WriteStr(StdOutput(), PolygonWitnessLine(LastPolygonWitness()), 0);
  EndWrite(StdOutput());
  EndRun(0);
}

// The check's witness line for the files of a row, in a child of this test
// program, since a fault of the test data ends the run.
std::string WitnessOf(const std::string& dir) {
  ChildResult child = RunInChild([&] {
    SetFatalHandler(WriteWitnessAndEnd);
    if (PrepareOneTest((dir + "/test.in").c_str(), (dir + "/team.out").c_str()) != kOneTestReady)
      return;
    CheckPolygonTest();
    WriteStr(StdOutput(), PolygonWitnessLine(LastPolygonWitness()), 0);
    EndWrite(StdOutput());
  });
  EXPECT_TRUE(child.exited && child.status == 0);
  return child.output;
}

bool HasWitness(const Row& row) { return row.kind == kWrong || row.kind == kBadFormat; }
bool IsTestProblem(Kind kind) { return kind == kTestError || kind == kFatal; }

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

class PolygonDoors : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    root_ = MakeTempDir();
    ASSERT_FALSE(root_.empty());
    WriteFile(root_ + "/test.in", GetParam().input);
    WriteFile(root_ + "/test.ans", "0\r\n");
    WriteFile(root_ + "/team.out", GetParam().output);
    RunProgram({"mkdir", root_ + "/feedback"}, root_);
  }
  void TearDown() override { RemoveTree(root_); }

  bool DoorExe(const char* envName, const char* built, std::string& exe) {
    exe = CheckerUnderTest(envName, built);
    return !UnderWrapper() || exe != built;
  }

  ProgramRun RunDoor(const std::string& exe, const std::vector<std::string>& args,
                     const std::string& input = "") {
    return RunProgramFull(WrappedCommand(exe, args), root_, input);
  }

  // The verdict, then after `separator` the detail: the witness of a
  // judged answer (unless `witness` is false) and of a fatal error, which
  // is also what a test error's witness says.
  std::string Message(const std::string& separator, bool witness) {
    const Row& row = GetParam();
    std::string m = Utf8Of(row.verdict);
    if (row.kind == kCorrect) return m;
    if (HasWitness(row) && !witness) return m;
    const std::string detail = WitnessOf(root_);
    EXPECT_FALSE(detail.empty());
    return m + separator + detail;
  }

  void ExpectTestlib(const ProgramRun& run, const std::vector<int>& statuses, bool resultFile,
                     bool details = false) {
    const Row& row = GetParam();
    struct Outcome {
      int status;
      std::string name, xml;
    };
    const Outcome o = row.kind == kCorrect     ? Outcome{statuses[0], "ok", "accepted"}
                      : row.kind == kWrong     ? Outcome{statuses[1], "wrong answer", "wrong-answer"}
                      : row.kind == kBadFormat ? Outcome{statuses[2], "wrong output format",
                                                         "presentation-error"}
                                               : Outcome{statuses[3], "FAIL", "fail"};
    EXPECT_EQ(run.status, o.status);
    const std::string message = Message(" - ", details);
    if (resultFile) {
      EXPECT_EQ(Escape(run.errors), Escape("See file to check exit message\r\n"));
      EXPECT_EQ(Escape(ReadFile(root_ + "/result.xml")),
                Escape("<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"" + o.xml +
                       "\">" + Xml(message) + "</result>\r\n"));
    } else {
      EXPECT_EQ(Escape(run.errors), Escape(o.name + " " + message + "\r\n"));
    }
    EXPECT_EQ(run.output, "");
  }

  std::string root_;
};

TEST_P(PolygonDoors, FrameworkChecker) {
  const Row& row = GetParam();
  std::string exe;
  if (!DoorExe("KV_POLYGON_CHECKER_EXE", POLYGON_CHECKER_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  const std::string judge = root_ + "/judge", work = root_ + "/work";
  RunProgram({"mkdir", judge, work}, root_);
  WriteFile(judge + "/verseny.dat", Crlf({"1", "SOKSZOG", "2.0", "1", "1", "1"}));
  WriteFile(judge + "/SOKSZOG.be1", row.input);
  WriteFile(judge + "/SOKSZOG.ki1", "0\r\n");
  WriteFile(work + "/SOKSZOG.ki1", row.output);
  WriteFile(work + "/SOKSZOG.exe", "contestant program");
  WriteFile(work + "/SOKSZOG.st1", TimeBytes(1, 0));
  InstallChecker(exe, judge, "SOKSZOG.exe");
  ProgramRun run = RunInstalledCheckerFull(judge, "SOKSZOG.exe", work, {});
  ASSERT_TRUE(run.exited);
  if (row.kind == kFatal) {
    EXPECT_EQ(run.status, row.fatal);
    EXPECT_EQ(run.output.substr(0, 22), "Runtime error 106 at $");
    EXPECT_FALSE(FileExists(work + "/SOKSZOG.grd"));
    return;
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Escape(ReadFile(work + "/SOKSZOG.grd")),
            Escape(Crlf({row.kind == kCorrect ? "  1" : "  0", " 1.1 " + row.verdict, "1 "})));
  // One line on the standard error for a test not accepted: the verdict and
  // the witness.
  const std::string line =
      row.kind == kCorrect ? "" : "test 1 (1): " + Message(" -- ", true) + "\r\n";
  EXPECT_EQ(Escape(run.errors), Escape(line));
}

TEST_P(PolygonDoors, KattisOutputValidator) {
  const Row& row = GetParam();
  std::string exe;
  if (!DoorExe("KV_POLYGON_KATTIS_EXE", POLYGON_KATTIS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "test.ans", "feedback"}, row.output);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, row.kind == kCorrect ? 42 : IsTestProblem(row.kind) ? 1 : 43);
  EXPECT_EQ(Escape(ReadFile(root_ + "/feedback/judgemessage.txt")),
            Escape(Message("\n", true) + "\n"));
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, "");
}

TEST_P(PolygonDoors, TestlibChecker) {
  std::string exe;
  if (!DoorExe("KV_POLYGON_TESTLIB_EXE", POLYGON_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans", "result.xml", "-appes"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, true);
}

TEST_P(PolygonDoors, TestlibCheckerOnTheStandardError) {
  std::string exe;
  if (!DoorExe("KV_POLYGON_TESTLIB_EXE", POLYGON_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, false);
}

// The witness where contestants read the message too, on request.
TEST_P(PolygonDoors, TestlibCheckerWithDetails) {
  std::string exe;
  if (!DoorExe("KV_POLYGON_TESTLIB_EXE", POLYGON_TESTLIB_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "--details", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 1, 2, 3}, false, true);
}

TEST_P(PolygonDoors, EjudgeChecker) {
  std::string exe;
  if (!DoorExe("KV_POLYGON_EJUDGE_EXE", POLYGON_EJUDGE_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "team.out", "test.ans"});
  ASSERT_TRUE(run.exited);
  ExpectTestlib(run, {0, 5, 4, 6}, false);
}

TEST_P(PolygonDoors, CmsChecker) {
  const Row& row = GetParam();
  std::string exe;
  if (!DoorExe("KV_POLYGON_CMS_EXE", POLYGON_CMS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  std::string errors = Message(" - ", false) + "\r\n";
  if (HasWitness(row)) errors += "ADMIN_MESSAGE: " + WitnessOf(root_) + "\r\n";
  EXPECT_EQ(Escape(run.errors), Escape(errors));
  if (IsTestProblem(row.kind)) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
  } else {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, row.kind == kCorrect ? "1.0\r\n" : "0.0\r\n");
  }
}

TEST_P(PolygonDoors, CmsCheckerWithDetails) {
  const Row& row = GetParam();
  std::string exe;
  if (!DoorExe("KV_POLYGON_CMS_EXE", POLYGON_CMS_PATH, exe))
    GTEST_SKIP() << "under the emulator only the Windows build is run";
  ProgramRun run = RunDoor(exe, {"--details", "test.in", "test.ans", "team.out"});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(Escape(run.errors), Escape(Message(" - ", true) + "\r\n"));
  EXPECT_EQ(run.status, IsTestProblem(row.kind) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PolygonDoors, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
