// When the main frame's commands are available, from the state of the scan, the project and the results.
#pragma once

#include <cstddef>

/** The facts the availability of the frame's commands depends on. */
struct CommandState {
  bool scanning = false;     ///< a scan is running
  size_t scanPathCount = 0;  ///< scan paths the project lists, enabled or not
  bool modified = false;     ///< the project has unsaved changes
  size_t groupCount = 0;     ///< duplicate groups in the list
  size_t logEntries = 0;     ///< entries in the scan event log
};

/**
 * True when the command may run in `state`. Whatever changes the project or the duplicate list
 * waits while a scan runs, since the scan reads and writes them unlocked. Ids without a rule are
 * always available.
 */
bool IsCommandEnabled(int commandId, const CommandState& state);
