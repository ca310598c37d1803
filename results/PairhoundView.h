// The results view: every file of every duplicate group as one row of a grouped, sortable report.
#pragma once

#include <QTreeView>
#include <string>

#include "engine/IHubReceiver.h"
#include "platform/WinRegistry.h"
#include "results/DupReportPaintManager.h"
#include "results/FileIconCache.h"
#include "results/ResultsModel.h"

class CDupList;
class CFieldChooser;

/**
 * The main frame's central view. It shows the groups of a `CDupList` through a flat `CResultsModel` whose
 * rows point into the list, never copying it. It listens to the hub: a scan or import start drops every
 * row, its end rebuilds the rows from the list and populates. The four view options live in the settings
 * and are written at each change; the column layout is saved when the view is destroyed.
 *
 * Hand-over with the engine: the hub delivers to this view queued, so a worker that resets the list right
 * after sending WM_OPERATION_STARTED may do so before the view has dropped its rows. The frame must call
 * ReleaseRecords() on the GUI thread before it starts a scan or an import; the view then touches no file
 * record until WM_OPERATION_FINISHED (groups arriving meanwhile are not read).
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
  /** Filters, sorts and groups the records into rows, under a wait cursor. */
  void RefreshReport();
  /** ReloadRecords and RefreshReport: shows the list as it is now (after a purge, an import, a scan). */
  void Populate();

  /** The caption to group by after a scan, by the project's match options: "名称", "Hash", "大小", "已修改" or "". */
  static std::string GetAutoGroupColumnName();
  /** The first visible column with this non-empty caption; -1 when none. */
  int FindColumnByCaption(const std::string& caption) const;
  /** Makes the visible column with this caption the only grouping column; nothing when there is none. */
  void GroupByColumn(const std::string& caption);
  /** Groups by a column index (-1: not grouped); populates. */
  void GroupByColumnIndex(int column);
  /** Sorts the rows of each heading by a column (-1: list order); populates. */
  void SortByColumn(int column, Qt::SortOrder order);

  bool GroupBySortedCol() const { return m_groupBySortedCol; }
  /** Grouped mode: a header click groups by that column. Switching it on moves the sort column into the grouping. */
  void SetGroupBySortedCol(bool on);
  bool AutoColumnSizing() const { return m_autoColumnSizing; }
  /** Fits the sizable columns to the view width. */
  void SetAutoColumnSizing(bool on);
  bool ShadeGroupHeadings() const { return m_paint.ShadeGroupHeadings(); }
  void SetShadeGroupHeadings(bool on);
  int ReportGridStyle() const { return m_paint.GridStyle(); }
  /** 0 none, 1 small dots, 2 large dots, 3 dashes, 4 solid. */
  void SetReportGridStyle(int style);
  /** The size unit: 0 automatic, 1 GB, 2 MB, 3 KB, 4 bytes; stored, then shown. */
  void SetFileSizeDisplayType(int type);
  int FileSizeDisplayType() const;

  bool IsColumnVisible(int column) const { return !isColumnHidden(column); }
  /** Shows or hides a column; the field chooser follows. */
  void SetColumnVisible(int column, bool visible);
  /** The list of hidden columns that the frame docks; owned by `parent`. */
  CFieldChooser* CreateFieldChooser(QWidget* parent);

  /** Writes the layout (column order, widths, visibility, sort and grouping) to the settings. */
  void SaveReportState();
  /** Restores the saved layout; a missing or unreadable one leaves the layout as it is. False then. */
  bool LoadReportState();

  /** Replaces the icon provider of the icon column (for example the frame's shared icon list). */
  void SetIconProvider(CResultsModel::IconProvider provider);
  /** True while the rows come from an XML import (they get no attribute colours). */
  bool IsImported() const { return m_imported; }
  const QString& TextFilter() const { return m_textFilter; }

  CResultsModel* Model() const { return m_model; }
  const CDupReportPaintManager& PaintManager() const { return m_paint; }

  void OnHubMessage(const HubMessage& message) override;

 signals:
  /** A column was shown or hidden, or the layout was restored. */
  void columnsChanged();
  /** The rows were rebuilt. */
  void populated();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnScanReset(int64_t kind);
  void OnScanComplete();
  void OnHeaderClicked(int column);
  void OnReportSelChanged();
  void ApplyAutoColumnSizing();
  void UpdateSortIndicator();
  void CreateColumns();
  void WriteOption(const char* name, int32_t value) const;

  CDupList* m_list;
  CResultsModel* m_model;
  CDupReportPaintManager m_paint;
  CFileIconCache m_icons;
  CWinRegistry m_registry;
  QString m_textFilter;
  bool m_groupBySortedCol = true;
  bool m_autoColumnSizing = true;
  bool m_imported = false;
  bool m_sizingColumns = false;
};
