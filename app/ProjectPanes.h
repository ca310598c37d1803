// What the project document asks of the window that edits the project.
#pragma once

/**
 * The panes and pages that show the open project while it is edited. The document fills them
 * after a new project or an opening and copies them back into the project settings before a save.
 */
class IProjectPanes {
 public:
  virtual ~IProjectPanes() = default;
  /** Fills the panes and pages from the project settings. */
  virtual void LoadPanesFromSettings() = 0;
  /** Copies the panes and pages into the project settings. */
  virtual void SavePanesToSettings() = 0;
};
