// The file-type report: one row per extension with its files, sizes and duplicates, under a small toolbar.
#pragma once

#include <QModelIndex>
#include <QWidget>
#include <memory>

#include "engine/FileTypeStats.h"
#include "engine/IHubReceiver.h"
#include "filetypes/FileTypesReportModel.h"
#include "platform/Preference.h"

class IResultsViewActions;
class QAction;
class QMenu;
class QToolBar;
class QTreeView;

/**
 * Lists the statistics of the last scan or import. It is emptied when a scan or import starts and
 * rebuilt from a value snapshot of `CFileTypeStats` when it has finished. By default only extensions
 * with duplicates are listed; "显示全部" lists all and is kept as `ShowAllFileTypes`. The column layout
 * and sort are saved under "FileTypesReportControl"/"State" when the view is destroyed. The context
 * menu marks or filters the results view through IResultsViewActions.
 */
class CFileTypesReportView : public QWidget, public IHubReceiver {
  Q_OBJECT

 public:
  /** Command ids of the toolbar's and context menu's items. */
  static constexpr int ID_TYPEREPORT_PRINT = 32883;
  static constexpr int ID_TYPEREPORT_SHOW_ALL = 32884;
  static constexpr int ID_TYPEREPORT_MARK_TYPE = 32892;
  static constexpr int ID_TYPEREPORT_FILTER_TYPE = 32894;
  static constexpr int ID_TYPEREPORT_SAVE_CSV = 32896;
  /** The settings subkey and value of the saved layout, and the value of the show-all switch. */
  static constexpr const char* kStateSection = "FileTypesReportControl";
  static constexpr const char* kStateEntry = "State";
  static constexpr const char* kShowAllValue = "ShowAllFileTypes";

  /** Creates the columns, reads `ShowAllFileTypes`, restores the layout and subscribes to the hub. */
  explicit CFileTypesReportView(QWidget* parent = nullptr, CFileTypeStats& stats = CFileTypeStats::GetInstance());
  /** Leaves the hub and saves the layout. */
  ~CFileTypesReportView() override;

  /** Rebuilds every row from the statistics as they are now, under a wait cursor. */
  void Populate();
  /** Removes every row (a scan or import is starting). */
  void Clear();

  /** The results view that the context menu acts on; null hides the menu. Not owned. */
  void SetResultsView(IResultsViewActions* results) { m_results = results; }

  bool ShowAllFileTypes() const { return m_showAll.Get(); }
  /** Inverts show-all, writes it to the settings and populates. */
  void OnShowAll();
  /** Prints the shown rows as a table after the print dialog. */
  void OnPrint();
  /** Asks for a CSV path ("filetypes.csv") and writes the statistics; only extensions with duplicates unless show-all is on. */
  void OnSaveCsv();

  /** The context menu of a row (null without a results view or outside the rows); its items are grayed for a row without duplicates. */
  std::unique_ptr<QMenu> CreateContextMenu(const QModelIndex& index);
  /** Marks the files of a shown row's extension in the results view. */
  void MarkFileType(int row);
  /** Filters the results view by a shown row's extension. */
  void FilterFileType(int row);

  /** The shown rows as an HTML table (every text escaped), as printed. */
  QString BuildPrintHtml() const;

  /** Writes the column layout and the sort to the settings. */
  void SaveReportState();
  /** Restores the saved layout; a missing or unreadable one leaves the layout as it is and answers false. */
  bool LoadReportState();

  QTreeView* Tree() const { return m_tree; }
  CFileTypesReportModel* Model() const { return m_model; }
  QAction* PrintAction() const { return m_printAction; }
  QAction* SaveAction() const { return m_saveAction; }
  QAction* ShowAllAction() const { return m_showAllAction; }

  void OnHubMessage(const HubMessage& message) override;

 private:
  void CreateColumns();
  void OnHeaderClicked(int column);
  void OnContextMenuRequested(const QPoint& position);
  void UpdateCommands();
  void ShowError(const QString& text);

  CFileTypeStats& m_stats;
  CPreference<bool> m_showAll{kShowAllValue, false};
  CPreference<QByteArray> m_state{kStateSection, kStateEntry, QByteArray()};
  IResultsViewActions* m_results = nullptr;
  QToolBar* m_toolBar;
  QTreeView* m_tree;
  CFileTypesReportModel* m_model;
  QAction* m_printAction;
  QAction* m_saveAction;
  QAction* m_showAllAction;
};
