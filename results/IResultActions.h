// What the results view asks of the program around it: shell actions, dialogs of other parts, frame panes.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "fileops/MarkedFile.h"
#include "results/ResultMgrMode.h"

class CDupFileInfo;

/**
 * The results view's commands that reach beyond the view call this interface; the main frame implements it.
 * Paths are the raw bytes of the engine's records. Every method may be left without effect.
 */
class IResultActions {
 public:
  virtual ~IResultActions() = default;

  /** Opens the file with the desktop's default program (the file-row menu's default item and a double click). */
  virtual void OpenFile(const std::string& path) = 0;
  /** Opens the folder that holds the file. */
  virtual void ExploreFolder(const std::string& path) = 0;
  /** Shows the file's properties. */
  virtual void ShowProperties(const std::string& path) = 0;
  /** Opens a terminal in the folder. */
  virtual void OpenCommandPrompt(const std::string& folder) = 0;
  /**
   * Asks for a new name of the file and renames it in its folder without replacing another file; on success
   * the record's name is updated. True when the file was renamed.
   */
  virtual bool RenameFile(CDupFileInfo& file) = 0;
  /**
   * Runs the result manager in a mode on the marked files, each with what the scan saw of it. True when it
   * ended with OK: the view then drops the files that no longer exist and rebuilds itself.
   */
  virtual bool RunResultManager(EResultMgrMode mode, std::vector<CMarkedFile> files) = 0;
  /** Shows the notice that a text filter now hides results (the caller checks NoFilterWarnings first). */
  virtual void ShowFilterNotice() = 0;
  /** Shows the field-chooser pane when it is hidden, hides it when it is shown. */
  virtual void ToggleFieldChooser() = 0;
  /** The title of the open project (its file name, or the title of an untitled one); names the results' print job. */
  virtual QString DocumentTitle() const = 0;
};
