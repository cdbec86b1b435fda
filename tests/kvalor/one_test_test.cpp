// One test judged outside the framework's layout: which files are opened
// from which paths, and the verdict that stands when one of them is missing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "tests/support/child_process.h"
#include "tests/support/escape.h"
#include "tests/support/one_test_fixture.h"

namespace {

std::string VerdictOfTest1() {
  const VerdictText& v = Task.Messages[1][1];
  return std::string(reinterpret_cast<const char*>(v.Bytes), v.Length);
}

struct OneTestCase {
  const char* name;
  bool input;         // the test input exists
  const char* output; // "" (standard input), "file" (exists), "missing", "long"
  OneTestState state;
  const char* verdict;  // of item 1, test 1, afterwards
};

class OneTestTest : public OneTestFixture<::testing::TestWithParam<OneTestCase>> {
 protected:
  void SetUp() override {
    OneTestFixture::SetUp();
    // A whole earlier run's worth of state, which must not leak into the one test.
    NumTests = 7;
    CurrentTest = 5;
    Task.ItemCount = 3;
    Task.Results[1][1] = 1;
    StrAssign(Task.Messages[1][1], kVerdictCapacity, StrFromC("stale"));
  }
};

TEST_P(OneTestTest, OpensWhatItCanAndRecordsWhatIsMissing) {
  const OneTestCase& c = GetParam();
  std::string input = dir_ + "/test.in";
  if (c.input) WriteFile(input, "3 0 0 1 2\r\n");
  std::string output = c.output;
  if (output == "file") {
    output = dir_ + "/answer";
    WriteFile(output, "3\r\n");
  } else if (output == "missing") {
    output = dir_ + "/none";
  } else if (output == "long" || output == "long missing") {
    // Over 300 bytes through nested directories, each name a short one.
    std::string deep = dir_;
    for (int i = 0; i < 6; i++) {
      deep += "/" + std::string(50, static_cast<char>('a' + i));
      ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    output = deep + "/answer";
    ASSERT_GT(output.size(), 300u);
    if (c.output == std::string("long")) WriteFile(output, "3\r\n");
  }

  OneTestState state = PrepareOneTest(input.c_str(), output.c_str());
  EXPECT_EQ(state, c.state);
  EXPECT_EQ(NumTests, 1);
  EXPECT_EQ(CurrentTest, 1);
  EXPECT_EQ(Task.ItemCount, 1);
  EXPECT_EQ(Task.Results[1][1], 0);
  EXPECT_EQ(Escape(VerdictOfTest1()), Escape(c.verdict));
  EXPECT_EQ(ErrorNumber, 0);
  // The name keeps the path's first 255 bytes, for reports.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(OutputPath.Bytes), OutputPath.Length),
            output.substr(0, 255));
  if (state == kOneTestReady) {
    EXPECT_EQ(InputFile.Mode, kReading);
    EXPECT_EQ(OutputFile.Mode, kReading);
    if (c.output[0] == '\0') EXPECT_EQ(OutputFile.Handle, PlatformStdInput());
    else EXPECT_NE(OutputFile.Handle, PlatformStdInput());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OneTestTest,
    ::testing::Values(
        OneTestCase{"AnswerFile", true, "file", kOneTestReady, ""},
        OneTestCase{"AnswerOnStandardInput", true, "", kOneTestReady, ""},
        OneTestCase{"NoInput", false, "file", kOneTestNoInput,
                    "TEST ERROR: Test input not found"},
        OneTestCase{"NoAnswer", true, "missing", kOneTestNoOutput,
                    "HIBA: Nincs output \xE1llom\xE1ny"},
        // A path longer than a name holds is opened whole, never cut.
        OneTestCase{"LongPathOpensWhole", true, "long", kOneTestReady, ""},
        OneTestCase{"LongPathMissing", true, "long missing", kOneTestNoOutput,
                    "HIBA: Nincs output \xE1llom\xE1ny"}),
    [](const ::testing::TestParamInfo<OneTestCase>& info) { return std::string(info.param.name); });

// PrepareGuardedTest: the output under the contest run's rule for a
// contestant's file. Each planted name is refused before a byte is read
// from it or anything waits on it; the test input stays open.
struct GuardedCase {
  const char* name;
  const char* output;  // what stands at the output's name
  OneTestState state;
  const char* verdict;
};

class GuardedTestTest : public OneTestFixture<> {};

TEST_F(GuardedTestTest, OpensOnlyAPlainFileWithinTheBound) {
  const std::vector<GuardedCase> cases = {
      {"plain", "file", kOneTestReady, ""},
      {"missing", "missing", kOneTestNoOutput, "HIBA: Nincs output \xE1llom\xE1ny"},
      {"link to /dev/zero", "zero", kOneTestRefused, "HIBA: Nincs output \xE1llom\xE1ny"},
      {"link to a file", "link", kOneTestRefused, "HIBA: Nincs output \xE1llom\xE1ny"},
      {"FIFO", "fifo", kOneTestRefused, "HIBA: Nincs output \xE1llom\xE1ny"},
      {"second name", "hard", kOneTestRefused, "HIBA: Nincs output \xE1llom\xE1ny"},
      {"4 GiB of holes", "sparse", kOneTestTooLarge, "HIBA: T\xFAl nagy output \xE1llom\xE1ny"},
      {"standard input", "", kOneTestNoOutput, "HIBA: Nincs output \xE1llom\xE1ny"},
  };
  std::string input = dir_ + "/test.in";
  WriteFile(input, "3 0 0 1 2\r\n");
  WriteFile(dir_ + "/real", "3\r\n");
  for (const GuardedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string what = c.output;
    std::string output = dir_ + "/out-" + what;
    if (what == "file") WriteFile(output, "3\r\n");
    if (what == "zero") { ASSERT_EQ(symlink("/dev/zero", output.c_str()), 0); }
    if (what == "link") { ASSERT_EQ(symlink((dir_ + "/real").c_str(), output.c_str()), 0); }
    if (what == "fifo") { ASSERT_EQ(mkfifo(output.c_str(), 0600), 0); }
    if (what == "hard") { ASSERT_EQ(link((dir_ + "/real").c_str(), output.c_str()), 0); }
    if (what == "sparse") {
      int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(ftruncate(fd, off_t{4} << 30), 0);
      close(fd);
    }
    if (what.empty()) output = "";
    StrAssign(Task.Messages[1][1], kVerdictCapacity, StrFromC("stale"));
    EXPECT_EQ(PrepareGuardedTest(input.c_str(), output.c_str()), c.state);
    EXPECT_EQ(Escape(VerdictOfTest1()), Escape(c.verdict));
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(InputFile.Mode, kReading);
    EXPECT_EQ(OutputFile.Mode, c.state == kOneTestReady ? kReading : kClosed);
    if (c.state == kOneTestReady) { EXPECT_NE(OutputFile.Handle, PlatformStdInput()); }
    EndOneTest();
  }
}

}  // namespace
