// The command ids of the menus, toolbar and panes; each QAction keeps its id as its data.
#pragma once

#include "results/ResultCommandIds.h"

/** The commands of the main frame and the application; the results view's own are in ResultCommandIds.h. */
enum CommandId : int {
  // File
  ID_FILE_NEW_WIZARD = 32806,
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_PROJECT_RUN = 32790,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_EXPORT = 32804,
  ID_FILE_IMPORT_XML = 32880,
  ID_FILE_MRU_FILE1 = 57616,
  ID_APP_EXIT = 57665,
  // View
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_CUSTOMIZE = 35001,
  ID_VIEW_STATUS_BAR = 59393,
  ID_VIEW_SEARCH_PATHS = 32783,
  ID_VIEW_EXCLUDED_PATHS = 32795,
  ID_VIEW_FILE_PROPERTIES = 32796,
  ID_VIEW_FILTERS = 32789,
  ID_VIEW_FILE_TYPES = 32882,
  ID_VIEW_FILE_TYPES_CHART_COUNT = 32885,
  ID_VIEW_FILE_TYPES_CHART_SIZE = 32887,
  ID_REPORT_FIELD_CHOOSER = 32814,
  ID_VIEW_EVENT_LOG = 32833,
  // Tools
  ID_PROJECT_SETTINGS = 32802,
  ID_GLOBAL_SETTINGS = 32803,
  ID_TOOLS_FILE_HASH = 32793,
  ID_TOOLS_UPDATE_CHECK = 32852,
  // Results
  ID_RESULTS_SUMMARY_REPORT = 32874,
  // Help
  ID_HELP_CONTENTS = 32854,
  ID_HELP_FEEDBACK = 32851,
  ID_HELP_RELEASE_NOTES = 32879,
  ID_APP_ABOUT = 57664,
  // Keys
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
};

/** The number of entries of the recent-project list (ids ID_FILE_MRU_FILE1 and the five after it). */
inline constexpr int kRecentFileCount = 6;

/** The docking panes; a pane's id is the id of the command that shows it, except where noted. */
enum PaneId : int {
  IDP_SCAN_PATHS = 32783,
  IDP_EXCLUDED_PATHS = 32776,  ///< shown by ID_VIEW_EXCLUDED_PATHS
  IDP_FILE_PROPERTIES = 126,   ///< shown by ID_VIEW_FILE_PROPERTIES
  IDP_FILTERS = 32789,
  IDP_FILE_TYPES = 32882,
  IDP_FILE_TYPES_CHART_COUNT = 32885,
  IDP_FILE_TYPES_CHART_SIZE = 32887,
};
