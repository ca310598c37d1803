// What the main frame is given by the application: the command line, the recent projects and the way to end.
#pragma once

#include <functional>

class CRecentFileList;
class CUnattendedRun;

/** The application's services the frame uses; every one may be absent. */
struct FrameContext {
  /** The command-line actions to carry out after the first scan; null when there are none. */
  CUnattendedRun* commandLine = nullptr;
  /** The recent-project list shown in the File menu; null for none. */
  CRecentFileList* recentFiles = nullptr;
  /** Ends the program with an exit status; absent: the event loop is told to quit. */
  std::function<void(int status)> quit;
  /**
   * False for a run that ends by itself: nobody sees the window, so it is never shown and the frame makes
   * only what the run uses (the panes that carry the project into the scan, the commands and the counters).
   */
  bool showsWindow = true;
};
