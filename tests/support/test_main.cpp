#include <gtest/gtest.h>

#include "support/process_home.h"

int main(int argc, char** argv) {
  // Before anything reads HOME: no test reaches the real user folder.
  ProcessHome home;
  testing::InitGoogleTest(&argc, argv);
  // ctest runs every test in a process of its own, so a death test forks from a process with no other
  // thread running; "fast" keeps the child's files in the parent's temporary folders, where the test
  // looks at them afterwards. A test that starts threads must stop them before a death statement.
  GTEST_FLAG_SET(death_test_style, "fast");
  return RUN_ALL_TESTS();
}
