// Which project start-up opens: the command line's, the file named on its own, the last one, or a new one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/StartupChoice.h"
#include "tests/support/TestNames.h"

namespace {

// One row of the table: `name` labels a failed expectation and, through TestName, becomes the
// generated test's name; `facts` go to ChooseStartupAction, which must answer `expected`.
struct StartupCase {
  const char* name;
  StartupFacts facts;
  EStartupAction expected;
};

// The only paths the existence check reports as present, so every case that uses "/p/gone.gmr"
// takes a missing-file branch.
const std::set<std::string> kExisting = {"/p/scan.gmr", "/p/last.gmr", "/p/named.gmr"};

// Arguments follow the StartupFacts fields in order; an empty string means the command line or
// settings gave no value.
StartupFacts Facts(bool projectOption, std::string projectPath, std::string namedFile, bool reopen, std::string last) {
  StartupFacts facts;
  facts.projectOption = projectOption;
  facts.projectPath = std::move(projectPath);
  facts.namedFile = std::move(namedFile);
  facts.reopenLastProject = reopen;
  facts.lastDocName = std::move(last);
  return facts;
}

class StartupChoice : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupChoice, ChoosesTheProject) {
  const StartupCase& c = GetParam();
  // Existence is answered from kExisting alone, so no case depends on the real file system.
  const auto exists = [](const std::string& path) { return kExisting.count(path) > 0; };
  EXPECT_EQ(ChooseStartupAction(c.facts, exists), c.expected) << c.name;
}

// Taken together the cases show the order of choice: the project option wins over a named file and
// the last project, a named file is opened without checking that it exists, and the last project
// is reopened only when reopening is on, its name is non-empty and it exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupChoice,
    ::testing::Values(
        StartupCase{"project option opens and runs, the named file is ignored",
                    Facts(true, "/p/scan.gmr", "/p/named.gmr", true, "/p/last.gmr"), EStartupAction::OpenAndRun},
        StartupCase{"project option naming a missing file ends start-up",
                    Facts(true, "/p/gone.gmr", "", true, "/p/last.gmr"), EStartupAction::FailProjectMissing},
        StartupCase{"project option without a value opens nothing", Facts(true, "", "/p/named.gmr", true, "/p/last.gmr"),
                    EStartupAction::Nothing},
        StartupCase{"a file named on its own is opened", Facts(false, "", "/p/named.gmr", true, "/p/last.gmr"),
                    EStartupAction::OpenNamedFile},
        StartupCase{"a missing named file is still tried", Facts(false, "", "/p/gone.gmr", false, ""),
                    EStartupAction::OpenNamedFile},
        StartupCase{"the last project is reopened", Facts(false, "", "", true, "/p/last.gmr"), EStartupAction::ReopenLast},
        StartupCase{"a missing last project gives a new one", Facts(false, "", "", true, "/p/gone.gmr"),
                    EStartupAction::NewProject},
        StartupCase{"no last project gives a new one", Facts(false, "", "", true, ""), EStartupAction::NewProject},
        StartupCase{"reopening switched off gives a new one", Facts(false, "", "", false, "/p/last.gmr"),
                    EStartupAction::NewProject}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return TestName(info.param.name); });

}  // namespace
