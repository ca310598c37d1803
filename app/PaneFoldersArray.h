// A docking-pane body listing the folders of one path list: add, browse, remove, move, tick, drop.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "engine/MountTable.h"

class CPathList;
class QAction;
class QListWidget;
class QListWidgetItem;
class QToolBar;

/**
 * A toolbar over a check list; each line is a folder and its check box the folder's enabled
 * flag. The pane is bound to one CPathList of the project settings. After every user change it
 * writes itself back into that list and marks the project modified (which does nothing until
 * the frame has loaded the panes). PaneCaptionsChanged tells the frame to show the new count.
 */
class CPaneFoldersArray : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ID_PATH_MOVE_UP = 32785;
  static constexpr int ID_PATH_MOVE_DOWN = 32786;
  static constexpr int ID_PATH_NEW = 32787;
  static constexpr int ID_PATH_DELETE = 32788;
  static constexpr int ID_PATH_DELETE_ALL = 32875;

  explicit CPaneFoldersArray(QWidget* parent = nullptr);

  /**
   * The mount table the pane reads when it tells whether a chosen folder is on the network (the kernel's
   * table of this process unless set; tests name one of their own).
   */
  void SetMountTableFile(std::string file) { m_mountTableFile = std::move(file); }

  /** Binds the pane to a path list of the project settings (not owned; null unbinds). */
  void SetPathList(CPathList* list) { m_pathList = list; }
  CPathList* GetPathList() const { return m_pathList; }

  /** Refills the lines from the bound list; writes nothing back. */
  void LoadFromSettings();
  /** Rebuilds the bound list from the lines (empty lines left out); with `markModified` the
   *  project is marked modified (only once the panes are loaded). */
  void SaveToSettings(bool markModified = false);
  /** The number of enabled entries of the bound list; 0 when none is bound. */
  int CountEnabled() const;

  /**
   * Asks for a folder and appends it, checked; the folder is remembered as the next one to start browsing in,
   * unless it is on the network (a "//server/share" path or a folder on a network file system).
   */
  void OnPathNew();
  /** Appends a folder, checked, unless it is listed already (then the user is told); true when added. */
  bool AddPath(const QString& path);
  /** Removes the selected line and selects the first line. */
  void OnPathDelete();
  /** Moves the selected line one place up. */
  void OnPathMoveUp();
  /** Moves the selected line one place down. */
  void OnPathMoveDown();
  /** Removes every line after the user agreed. */
  void OnPathDeleteAll();

  QListWidget* List() const { return m_list; }
  /** The toolbar action of a command id, or null. */
  QAction* Action(int commandId) const;

  /** The settings value holding the folder last chosen in the browse dialog. */
  static constexpr const char* kLastBrowseFolder = "LastBrowseFolder";

 signals:
  /** The enabled count may have changed: the frame updates the pane captions. */
  void PaneCaptionsChanged();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString BrowseStartFolder() const;
  QListWidgetItem* InsertLine(int row, const std::string& path, bool checked);
  void MoveLine(int from, int to);
  void OnItemChanged(QListWidgetItem* item);
  void UpdateActions();

  QToolBar* m_toolBar;
  QListWidget* m_list;
  CPathList* m_pathList = nullptr;
  std::string m_mountTableFile = kMountTableFile;
};
