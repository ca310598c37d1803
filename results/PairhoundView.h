// The results view: every file of every duplicate group as one row of a grouped, sortable report.
#pragma once

#include <QTreeView>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/IHubReceiver.h"
#include "fileops/MarkedFile.h"
#include "platform/FileUtil.h"
#include "platform/Preference.h"
#include "results/DupReportPaintManager.h"
#include "results/ResultColumns.h"
#include "results/ResultMgrMode.h"
#include "results/ResultsModel.h"

class CDupList;
class CFieldChooser;
class CResultViewCommands;
class CSessionComboHistory;
class IComboHistory;
class IResultActions;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPrinter;

/**
 * The main frame's central view. It shows the groups of a `CDupList` through a flat `CResultsModel` whose
 * rows point into the list, never copying it. It listens to the hub: a scan or import start drops every
 * row, its end rebuilds the rows from the list and populates. The four view options live in the settings
 * and are written at each change; the column layout is saved when the view is destroyed.
 *
 * Hand-over with the engine: the hub delivers to this view queued, so a worker that resets the list right
 * after sending WM_OPERATION_STARTED may do so before the view has dropped its rows. The frame must call
 * ReleaseRecords() on the GUI thread before it starts a scan (an import announces its start on the GUI thread
 * itself, when what it read takes the results' place); the view then touches no file record until
 * WM_OPERATION_FINISHED (groups arriving meanwhile are not read).
 *
 * Marks live in the engine's `CDupFileInfo` records; the view reads and writes them there. The view owns one
 * QAction per command (Action(id)), refreshed by UpdateCommandStates(); commands that reach beyond the view
 * call the `IResultActions` the frame sets. "Displayed" files are those the text filter lets through, also
 * under collapsed headings.
 */
class CPairhoundView : public QTreeView, public IHubReceiver {
  Q_OBJECT

 public:
  /** The settings subkey and value of the saved layout. */
  static constexpr const char* kStateSection = "ReportControl";
  static constexpr const char* kStateEntry = "State";

  /** Creates the columns, reads the view options, restores the saved layout and subscribes to the hub. */
  explicit CPairhoundView(QWidget* parent = nullptr, CDupList* list = nullptr);
  /** Leaves the hub and saves the layout. */
  ~CPairhoundView() override;

  /** Drops every row at once; call on the GUI thread before a worker resets or fills the list. */
  void ReleaseRecords();
  /** Rebuilds the records from the list (one per file of every group), without populating. */
  void ReloadRecords();
  /**
   * Filters, sorts and groups the records into rows, under a wait cursor. Work that asks the file system
   * for owners, or reads every cell of every row, runs off the GUI thread behind a progress dialog with
   * Stop; a stop leaves the rows, the grouping, the sorting and the filter as they were shown, and answers
   * false.
   */
  bool RefreshReport();
  /** ReloadRecords and RefreshReport: shows the list as it is now (after a purge, an import, a scan). */
  void Populate();

  /** The column to group by after a scan, by the project's match options: name, hash, size or modified; -1 when
   *  none is matched. */
  static int GetAutoGroupColumn();
  /** Makes the column the only grouping column when it is shown; nothing for a hidden column or -1. */
  void GroupByShownColumn(int column);
  /** Sorts the rows of each heading by a column (-1: list order); populates. */
  void SortByColumn(int column, Qt::SortOrder order);

  /** The header menu's ascending or descending: in grouped mode the column becomes the grouping column, as a click does. */
  void SortByHeaderMenu(int column, Qt::SortOrder order);

  bool GroupBySortedCol() const { return m_groupBySortedCol.Get(); }
  /** Grouped mode: a header click groups by that column. Switching it on moves the sort column into the grouping. */
  void SetGroupBySortedCol(bool on);
  bool AutoColumnSizing() const { return m_autoColumnSizing.Get(); }
  /** Fits the sizable columns to the view width. */
  void SetAutoColumnSizing(bool on);
  bool ShadeGroupHeadings() const { return m_paint.ShadeGroupHeadings(); }
  void SetShadeGroupHeadings(bool on);
  EGridStyle ReportGridStyle() const { return m_paint.GridStyle(); }
  /** The grid between file rows; stored, then shown. */
  void SetReportGridStyle(EGridStyle style);
  /** The size unit; stored, then shown. */
  void SetFileSizeDisplayType(ESizeDisplay unit);
  ESizeDisplay FileSizeDisplayType() const;

  bool IsColumnVisible(int column) const { return !isColumnHidden(column); }
  /** Shows or hides a column; the field chooser follows. */
  void SetColumnVisible(int column, bool visible);
  /** The list of hidden columns that the frame docks; owned by `parent`. */
  CFieldChooser* CreateFieldChooser(QWidget* parent);

  /** Writes the layout (column order, widths, visibility, sort and grouping) to the settings. */
  void SaveReportState();
  /** Restores the saved layout; a missing or unreadable one leaves the layout as it is. False then. */
  bool LoadReportState();

  /** True while the rows come from an XML import (they get no attribute colours). */
  bool IsImported() const { return m_imported; }
  const QString& TextFilter() const { return m_textFilter; }

  /** Sets what the file commands call (not owned; null: they do nothing). */
  void SetResultActions(IResultActions* actions) { m_actions = actions; }
  /** Sets the history of the find dialog's combo box (not owned; null: a history kept for the session). */
  void SetComboHistory(IComboHistory* history) { m_history = history; }
  /** Runs the view's modal dialogs; by default QDialog::exec. */
  using DialogRunner = std::function<int(QDialog&)>;
  void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
  /** Tells whether a scan runs; by default the scan thread's IsScanning. */
  void SetScanningQuery(std::function<bool()> query) { m_isScanning = std::move(query); }

  /** Marks or unmarks every displayed file. */
  void MarkAllRows(bool marked);
  /** In each duplicate group, marks its first displayed file and unmarks its other displayed files. */
  void MarkFirstInGroups();
  /** In each duplicate group, unmarks its first displayed file and marks its other displayed files. */
  void MarkAllButFirstInGroups();
  /** Marks or unmarks the files under a heading row (also when collapsed); nothing for other rows. */
  void MarkGroupRows(int headingRow, bool marked);
  /** Marks the file of a file row (never unmarks). */
  void MarkFileRow(int row);
  /** Marks every file of the list with this extension (dot included, letter case ignored), keeping other marks; focuses the first. */
  void MarkFileType(const std::string& extension);
  /** Smart marking of every group: marks all but the newest (or, with `keepOldest`, the oldest) file of each group. */
  void SmartMark(bool keepOldest);
  /** The notice that equal times left files unmarked, unless NoSmartMarkingWarnings is set. */
  void ShowSmartMarkingNotice();
  /** Appends the full path of every marked displayed file, in display order. */
  void CollectMarkedPaths(std::vector<std::string>& paths) const;
  /** Appends every marked displayed file with what the scan saw of it and its group, in display order. */
  void CollectMarkedFiles(std::vector<CMarkedFile>& files) const;
  /** Makes the first shown file row with this extension the current row; nothing when there is none. */
  void FocusFirstRowOfType(const std::string& extension);
  /**
   * Runs the result manager in a mode on the marked displayed files; without any, says so
   * and answers 0. After OK the files that no longer exist leave the list (looked for off the GUI thread,
   * behind a progress dialog) and the view is rebuilt. Answers 1.
   */
  int RunMarkedFilesAction(EResultMgrMode mode);
  /** Drops the files that no longer exist from the list and shows it again (after a file action). */
  void PurgeMissingFiles();

  /** Shows only the files containing `text` (an empty text changes nothing), then the filter notice unless switched off. */
  void SetTextFilter(const QString& text);
  /** The toolbar edit box's text becomes the filter (an empty text clears it). */
  void OnFilterEditExecute(const QString& text);
  /** The find dialog with the current filter; OK makes its text the filter (an empty text clears it). */
  void ShowFindDialog();
  /** Clears the text filter. */
  void ClearTextFilter();

  /** The action of a command id (see ResultCommandIds.h); null for ids the view does not own. */
  QAction* Action(int id) const;
  /** Refreshes every action's enabled and checked state; the frame calls it before its menus show. */
  void UpdateCommandStates();
  /** No scan runs and the list holds at least one group. */
  bool HasResults() const;
  /** No scan runs and the list holds at least one duplicate file. */
  bool CanFilter() const;

  /** The file-row context menu (owned by `parent`), its items carrying their command ids. */
  QMenu* CreateFileRowMenu(QWidget* parent) const;
  /** The group-row context menu. */
  QMenu* CreateGroupRowMenu(QWidget* parent) const;
  /** The header menu for the clicked column (-1: beyond the last column). */
  QMenu* CreateHeaderMenu(int column, QWidget* parent) const;
  /** Carries out a file-row menu command on a file row. */
  void RunFileRowCommand(int id, int row);
  /** Carries out a group-row menu command on a heading row. */
  void RunGroupRowCommand(int id, int row);
  /** Carries out a header menu command on the clicked column. */
  void RunHeaderCommand(int id, int column);

  /** Opens the file of a file row (a double click). */
  void OpenFileRow(int row);
  bool IsGroupBoxVisible() const { return m_groupBoxVisible; }
  /** Shows or hides the bar above the header that names the grouping column. */
  void SetGroupBoxVisible(bool visible);
  /** Expands or collapses every heading. */
  void SetAllGroupsExpanded(bool expanded);

  /** Prints the shown rows (headings and files of the visible columns) on the printer. */
  void PrintReport(QPrinter& printer) const;
  /** The name of the results' print job: the project's title. */
  QString PrintJobName() const;
  /** The print dialog, then the report on the chosen printer. */
  void OnFilePrint();
  /** The print preview of the report. */
  void OnFilePrintPreview();

  CResultsModel* Model() const { return m_model; }
  const CDupReportPaintManager& PaintManager() const { return m_paint; }

  void OnHubMessage(const HubMessage& message) override;

 signals:
  /** A column was shown or hidden, or the layout was restored. */
  void columnsChanged();
  /** The rows were rebuilt. */
  void populated();
  /**
   * A file action ran and the list lost the files that no longer exist, `vanished` (as the scan saw them, without
   * their group, which may be gone): counters and statistics should be refreshed.
   */
  void filesChanged(const std::vector<CMarkedFile>& vanished);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void updateGeometries() override;

 private:
  void OnScanReset(EOperation operation);
  void OnScanComplete();
  void OnHeaderClicked(int column);
  void OnReportSelChanged();
  void ApplyAutoColumnSizing();
  void FitColumnsWhenDue();
  void FitColumnsToContents();
  int ContentWidth(int column) const;
  /** Sets the sizable columns' widths from their references in the room the view has (see ShareColumnWidths). */
  void ShareRoom(bool fillRoom);
  void UpdateSortIndicator();
  void CreateColumns();
  bool SetFilterText(const QString& text);
  /** Works out and shows the rows; `stoppable` offers Stop for slow work (false: the rows were reloaded). */
  bool ArrangeRows(bool stoppable);
  void ApplyTextFilter();
  void RefreshAfterMarks();
  void MarkByPosition(bool first);
  void OnReportRClick(int row, const QPoint& globalPos);
  void OnHeaderRClick(const QPoint& position);
  void UpdateGroupBoxText();
  int RunDialog(QDialog& dialog) const;
  bool IsBusy() const;

  CDupList* m_list;
  CResultsModel* m_model;
  CDupReportPaintManager m_paint;
  QString m_textFilter;
  QString m_shownTextFilter;  // the filter of the rows shown, which a stopped refresh keeps
  // The view options and the saved layout, read when the view is made; each change writes through.
  CPreference<bool> m_groupBySortedCol{"GroupBySortedCol", true};
  CPreference<bool> m_autoColumnSizing{"AutoColumnSizing", true};
  CPreference<bool> m_shadeGroupHeadings{"ShadeGroupHeadings", false};
  CPreference<int32_t> m_gridStyle{"ReportGridStyle", 4};
  CPreference<QByteArray> m_state{kStateSection, kStateEntry, QByteArray()};
  bool m_imported = false;
  bool m_sizingColumns = false;
  // The widths were settled: sized to the first results, set by the user, or restored as so saved.
  bool m_widthsSettled = false;
  bool m_headerPressed = false;  // a mouse button is down on the header: the widths that change are the user's
  // The widths the columns fill the view from, in proportion: as the user, the first results or the saved layout
  // left them, never what a scaling rounded, so that the widths come back exactly when the view's width does.
  std::array<int, kResultColumnCount> m_referenceWidths{};
  int m_heldColumn = -1;  // the column the user sized last, which the others make room for
  bool m_awaitingResults = false;
  bool m_groupBoxVisible = false;
  bool m_placingGroupBox = false;
  QLabel* m_groupBox = nullptr;
  IResultActions* m_actions = nullptr;
  IComboHistory* m_history = nullptr;
  std::unique_ptr<CSessionComboHistory> m_sessionHistory;
  DialogRunner m_runDialog;
  std::function<bool()> m_isScanning;
  CResultViewCommands* m_commands = nullptr;
  uint64_t m_rowsGeneration = 0;
};
