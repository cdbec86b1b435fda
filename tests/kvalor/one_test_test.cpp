// One test judged outside the framework's layout: which files are opened
// from which paths, and the verdict that stands when one of them is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kvalor/kvalor.h"
#include "tests/support/child_process.h"
#include "tests/support/escape.h"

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

class OneTestTest : public ::testing::TestWithParam<OneTestCase> {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    ErrorNumber = 0;
    // A whole earlier run's worth of state, which must not leak into the one test.
    NumTests = 7;
    CurrentTest = 5;
    Task.ItemCount = 3;
    Task.Results[1][1] = 1;
    StrAssign(Task.Messages[1][1], kVerdictCapacity, StrFromC("stale"));
  }
  void TearDown() override {
    CloseText(InputFile);
    CloseText(OutputFile);
    ErrorNumber = 0;
    RemoveTree(dir_);
  }
  std::string dir_;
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

}  // namespace
