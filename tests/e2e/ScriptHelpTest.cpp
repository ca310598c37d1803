// The developer's scripts answer --help with their usage and do nothing else; an option they do not know is refused
// with status 2 before they install, build or make anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

struct ScriptCase {
  const char* script;  ///< relative to the repository's top folder
  std::vector<std::string> args;
  int exitStatus;
  const char* output;  ///< a text that standard output must hold ("" when it must be empty)
};

class ScriptHelpTest : public ::testing::TestWithParam<ScriptCase> {};

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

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
                      ScriptCase{"bench/compare-peers.sh", {"--bogus"}, 2, ""},
                      ScriptCase{"test.sh", {"--help"}, 0, "Usage: ./test.sh [--preset NAME]"},
                      ScriptCase{"run.sh", {"--help"}, 0, "Usage: ./run.sh"},
                      ScriptCase{"run.sh", {"-h"}, 0, "-project:project.gmr"},
                      ScriptCase{"scripts/render-icons", {"--help"}, 0, "Usage: scripts/render-icons"},
                      ScriptCase{"scripts/render-icons", {"--bogus"}, 2, ""},
                      ScriptCase{"bench/import-peak-memory.sh", {"--help"}, 0, "Usage: bench/import-peak-memory.sh"},
                      ScriptCase{"bench/import-peak-memory.sh", {"--bogus"}, 2, ""},
                      ScriptCase{"bench/import-peak-memory.sh", {"nosuchcase"}, 2, ""}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
      std::string name = std::to_string(info.index) + "_" + info.param.script;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The two commands of the README answer --help before they install or build anything: a copy of each alone in an
// empty folder, where neither could do more, answers it all the same.
TEST(ScriptHelp, TheTwoCommandsAnswerHelpBeforeInstallingOrBuilding) {
  for (const char* script : {"test.sh", "run.sh"}) {
    SCOPED_TRACE(script);
    TempDir dir;
    const std::string copy = dir / script;
    std::filesystem::copy_file(std::string(GEMINOR_SOURCE_DIR) + "/" + script, copy);
    const CommandResult result = RunCommand(copy, {"--help"}, dir.Path());
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errorText;
    EXPECT_NE(result.output.find("Usage: ./" + std::string(script)), std::string::npos) << result.output;
    EXPECT_EQ(result.errorText, "");
    EXPECT_EQ(std::vector<std::string>{script}, NamesIn(dir.Path())) << "the script made nothing";
  }
}

// A test filter that matches no test is an error of the test presets, not a pass: ctest with this build's preset
// and a filter that matches nothing fails, saying why.
TEST(ScriptHelp, AFilterThatMatchesNoTestFails) {
  const std::string preset = std::filesystem::path(GEMINOR_BUILD_DIR).filename();
  if (std::filesystem::path(GEMINOR_BUILD_DIR).parent_path().filename() != "build")
    GTEST_SKIP() << "this build is not one of the presets' folders: " << GEMINOR_BUILD_DIR;
  const CommandResult result =
      RunCommand("ctest", {"--preset", preset, "-R", "NoTestIsNamedLikeThis"}, GEMINOR_SOURCE_DIR);
  EXPECT_NE(result.exitStatus, 0) << result.output << result.errorText;
  EXPECT_NE((result.output + result.errorText).find("No tests were found"), std::string::npos)
      << result.output << result.errorText;
}

// Each test carries the name of its folder of tests/ as its label, which picks the tests of one folder (CI runs the
// engine's and the platform's tests under ThreadSanitizer so): this test is listed under its own folder's label and
// under no other, and a test of the engine under the engine's label.
TEST(ScriptHelp, EachTestIsLabelledWithItsFolder) {
  const std::string preset = std::filesystem::path(GEMINOR_BUILD_DIR).filename();
  if (std::filesystem::path(GEMINOR_BUILD_DIR).parent_path().filename() != "build")
    GTEST_SKIP() << "this build is not one of the presets' folders: " << GEMINOR_BUILD_DIR;
  const auto listed = [&](const std::string& label) {
    const CommandResult result = RunCommand("ctest", {"--preset", preset, "-N", "-L", label}, GEMINOR_SOURCE_DIR);
    return result.output + result.errorText;
  };
  const std::string thisTest = "ScriptHelp.EachTestIsLabelledWithItsFolder";
  const std::string anEngineTest = "WorkerPool.EveryItemOfEveryLoopRunsOnceAndIsDoneWhenTheLoopReturns";
  const std::string e2e = listed("^e2e$");
  EXPECT_NE(e2e.find(thisTest), std::string::npos) << e2e;
  EXPECT_EQ(e2e.find(anEngineTest), std::string::npos) << e2e;
  const std::string engine = listed("^engine$");
  EXPECT_NE(engine.find(anEngineTest), std::string::npos) << engine;
  EXPECT_EQ(engine.find(thisTest), std::string::npos) << engine;
}

}  // namespace
