// The developer's scripts answer --help with their usage and do nothing else; an option they do not know is refused
// with status 2 before they install, build or make anything.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"

namespace {

struct ScriptCase {
  const char* script;  ///< relative to the repository's top folder
  std::vector<std::string> args;
  int exitStatus;
  const char* output;  ///< a text that standard output must hold ("" when it must be empty)
};

class ScriptHelpTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptHelpTest, AnswersAsItsUsageSays) {
  const ScriptCase& c = GetParam();
  const CommandResult result = RunCommand(std::string(GEMINOR_SOURCE_DIR) + "/" + c.script, c.args, GEMINOR_SOURCE_DIR);
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.output << result.errorText;
  if (*c.output == '\0') {
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errorText.find("--help"), std::string::npos) << result.errorText;
  } else {
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_EQ(result.errorText, "");
    // The usage is the script's head comment without its comment marks, and nothing of the code below it.
    EXPECT_EQ(result.output.find("#"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("set -euo"), std::string::npos) << result.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptHelpTest,
    ::testing::Values(ScriptCase{"scripts/install-deps", {"--help"}, 0, "Usage: scripts/install-deps [--dev]"},
                      ScriptCase{"scripts/install-deps", {"-h"}, 0, "--dev"},
                      ScriptCase{"scripts/install-deps", {"--dev", "--bogus"}, 2, ""},
                      ScriptCase{
                          "scripts/make-screenshots", {"--help"}, 0, "Usage: scripts/make-screenshots [--update]"},
                      ScriptCase{"scripts/make-screenshots", {"--bogus"}, 2, ""},
                      ScriptCase{"bench/run-unattended.sh", {"--help"}, 0, "Usage: bench/run-unattended.sh"},
                      ScriptCase{"bench/run-unattended.sh", {"--bogus"}, 2, ""},
                      ScriptCase{"bench/compare-peers.sh", {"--help"}, 0, "Usage: bench/compare-peers.sh"},
                      ScriptCase{"bench/compare-peers.sh", {"--bogus"}, 2, ""}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
      std::string name = std::to_string(info.index) + "_" + info.param.script;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
