// Entry point of the start-up tests: a private home and settings, no QApplication (each test starts the program's).
#include <gtest/gtest.h>
#include <cstdlib>

#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  test_desktop::Home();
  static TempDir home;
  setenv("GEMINOR_CONFIG_DIR", (home / "config").c_str(), 1);
  setenv("GEMINOR_HOME", (home / "data").c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
