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
   * False for a run that ends by itself: nobody would see a window, so the document template makes no frame
   * and the project goes into the scan as its file gives it.
   */
  bool showsWindow = true;
};
