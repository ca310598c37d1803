// Test entry point: a private settings store and data folder per test process, and a QApplication
// on the offscreen platform so that widget tests run without a display.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static TempDir home;
  setenv("GEMINOR_CONFIG_DIR", (home / "config").c_str(), 1);
  setenv("GEMINOR_HOME", (home / "data").c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
