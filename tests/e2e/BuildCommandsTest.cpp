// Building a test program never starts it: its cases are listed when CTest starts, inside the temporary and runtime
// folders test.sh gives CTest, so that a build leaves nothing of a test program's Qt in /tmp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/ProgramRun.h"

namespace {

TEST(BuildCommands, BuildingATestProgramNeverStartsIt) {
  const std::filesystem::path bin = std::filesystem::path(GEMINOR_BUILD_DIR) / "bin";
  int programs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(bin)) {
    const std::string name = entry.path().filename();
    if (!name.starts_with("test_")) continue;
    SCOPED_TRACE(name);
    ++programs;
    // Every command that building the program runs, as the build tool lists them.
    const CommandResult commands = RunCommand("ninja", {"-C", GEMINOR_BUILD_DIR, "-t", "commands", name}, bin);
    ASSERT_EQ(commands.exitStatus, 0) << commands.errorText;
    EXPECT_NE(commands.output.find("-o bin/" + name), std::string::npos) << "the program is not linked";
    for (const char* listing : {"--gtest_list_tests", "GoogleTestAddTests"})
      EXPECT_EQ(commands.output.find(listing), std::string::npos) << "the build lists the cases (" << listing << ")";
  }
  EXPECT_GE(programs, 10);
}

}  // namespace
