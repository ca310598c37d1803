// When the main frame's commands are available, from the state of the scan, the project and the results.
#include "app/CommandRules.h"

#include "app/CommandIds.h"

bool IsCommandEnabled(int commandId, const CommandState& state) {
  if (commandId >= ID_FILE_MRU_FILE1 && commandId < ID_FILE_MRU_FILE1 + kRecentFileCount) return !state.scanning;
  switch (commandId) {
    case ID_PROJECT_RUN:
      return !state.scanning && state.scanPathCount > 0;
    case ID_FILE_SAVE:
      return !state.scanning && state.modified;
    case ID_FILE_EXPORT:
      return !state.scanning && state.groupCount > 0;
    case ID_VIEW_EVENT_LOG:
      return !state.scanning && state.logEntries > 0;
    case ID_FILE_NEW_WIZARD:
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE_AS:
    case ID_PROJECT_SETTINGS:
    case ID_RESULTS_SUMMARY_REPORT:
    case ID_FILE_IMPORT_XML:
      return !state.scanning;
    default:
      return true;
  }
}
