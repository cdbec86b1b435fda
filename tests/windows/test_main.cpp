// The main of the Windows test programs. A child started by RunInChild runs
// the same test program on one test; its standard output belongs to the
// body under test, so the child's own test report is not printed.
#include <gtest/gtest.h>

#include "tests/windows/child_mode.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (InChildMode()) {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
  }
  return RUN_ALL_TESTS();
}
