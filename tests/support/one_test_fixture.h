// The fixture of the tests that judge one test in their own process
// (PrepareOneTest, PrepareGuardedTest, the check): a fresh directory for
// the test's files, the text files started once, and the framework's input
// and output closed and the error number cleared between tests, so that
// nothing of one test's run reaches the next. Header-only: its users link
// the framework themselves.
#ifndef TESTS_SUPPORT_ONE_TEST_FIXTURE_H
#define TESTS_SUPPORT_ONE_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "kvalor/kvalor.h"
#include "tests/support/child_process.h"

// `Base` is ::testing::Test, or ::testing::TestWithParam<...> for a table.
template <class Base = ::testing::Test>
class OneTestFixture : public Base {
 protected:
  void SetUp() override {
    static bool started = false;
    if (!started) StartTextFiles();
    started = true;
    dir_ = MakeTempDir();
    ErrorNumber = 0;
  }
  void TearDown() override {
    EndOneTest();
    RemoveTree(dir_);
  }
  // Closes the test input and the output of a test judged, and clears the
  // error number, before the next is prepared.
  void EndOneTest() {
    CloseText(InputFile);
    CloseText(OutputFile);
    ErrorNumber = 0;
  }
  std::string dir_;
};

#endif
