// When the frame's commands are available: scan running, scan paths, unsaved changes, groups and scan events.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandIds.h"
#include "app/CommandRules.h"
#include "tests/support/TestNames.h"

namespace {

// Fills a CommandState from five values in this order: scanning, scan path count, modified, group
// count and event log entries. Keeping the table rows below to one line each depends on this
// helper.
CommandState State(bool scanning, size_t paths, bool modified, size_t groups, size_t log) {
  CommandState state;
  state.scanning = scanning;
  state.scanPathCount = paths;
  state.modified = modified;
  state.groupCount = groups;
  state.logEntries = log;
  return state;
}

// One table row: a command id, the frame state it is judged in, and whether the command must be
// enabled in that state.
struct RuleCase {
  int id;
  CommandState state;
  bool enabled;
};

class CommandRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CommandRule, EnablesAsTheStateAllows) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(IsCommandEnabled(c.id, c.state), c.enabled) << c.id;
}

// Read from the rows: Run needs at least one scan path, Save needs unsaved changes, Export needs
// at least one group, and the event log needs at least one entry. Each of these is off while a
// scan runs, even when its own condition holds. XML import and a recent-file entry depend only on
// the scan. The hash tool, global settings and help stay on during a scan.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandRule,
    ::testing::Values(RuleCase{ID_PROJECT_RUN, State(false, 1, false, 0, 0), true},
                      RuleCase{ID_PROJECT_RUN, State(false, 0, false, 0, 0), false},
                      RuleCase{ID_PROJECT_RUN, State(true, 3, false, 0, 0), false},
                      RuleCase{ID_FILE_SAVE, State(false, 0, true, 0, 0), true},
                      RuleCase{ID_FILE_SAVE, State(false, 0, false, 0, 0), false},
                      RuleCase{ID_FILE_SAVE, State(true, 0, true, 0, 0), false},
                      RuleCase{ID_FILE_EXPORT, State(false, 1, false, 1, 0), true},
                      RuleCase{ID_FILE_EXPORT, State(false, 1, false, 0, 0), false},
                      RuleCase{ID_FILE_EXPORT, State(true, 1, false, 4, 0), false},
                      RuleCase{ID_VIEW_EVENT_LOG, State(false, 0, false, 0, 2), true},
                      RuleCase{ID_VIEW_EVENT_LOG, State(false, 0, false, 0, 0), false},
                      RuleCase{ID_VIEW_EVENT_LOG, State(true, 0, false, 0, 2), false},
                      RuleCase{ID_FILE_IMPORT_XML, State(true, 0, false, 0, 0), false},
                      RuleCase{ID_FILE_IMPORT_XML, State(false, 0, false, 0, 0), true},
                      RuleCase{ID_FILE_MRU_FILE1 + 5, State(true, 0, false, 0, 0), false},
                      RuleCase{ID_FILE_MRU_FILE1 + 5, State(false, 0, false, 0, 0), true},
                      RuleCase{ID_TOOLS_FILE_HASH, State(true, 0, false, 0, 0), true},
                      RuleCase{ID_GLOBAL_SETTINGS, State(true, 0, false, 0, 0), true},
                      RuleCase{ID_HELP_CONTENTS, State(true, 0, false, 0, 0), true}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      // Names are built from the id and the state so a failure shows both. For example, a row with
      // id N and State(false, 1, false, 0, 0) becomes "commandN_paths1_groups0_events0". The name
      // holds only letters, digits and underscores, as gtest requires.
      const CommandState& s = info.param.state;
      return "command" + std::to_string(info.param.id) + (s.scanning ? "_scanning" : "") + "_paths" +
             std::to_string(s.scanPathCount) + (s.modified ? "_modified" : "") + "_groups" +
             std::to_string(s.groupCount) + "_events" + std::to_string(s.logEntries);
    });

// Each command is tried at two extremes: scanning with every count set and modified on, then idle
// with all counts zero and modified off. Disabled in the first state and enabled in the second,
// each command is shown to wait only for the scan and to need no paths, groups or log entries.
TEST(CommandRule, ProjectCommandsWaitForTheScan) {
  for (int id : {ID_FILE_NEW_WIZARD, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_PROJECT_SETTINGS,
                 ID_RESULTS_SUMMARY_REPORT}) {
    // The id is streamed into the failure message, so the loop reports which command broke.
    EXPECT_FALSE(IsCommandEnabled(id, State(true, 1, true, 1, 1))) << id;
    EXPECT_TRUE(IsCommandEnabled(id, State(false, 0, false, 0, 0))) << id;
  }
}

}  // namespace
