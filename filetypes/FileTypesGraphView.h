// The base of the two file-type bar charts: a chart under a toolbar with Print, Save and Copy.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileTypeStats.h"
#include "engine/IHubReceiver.h"
#include "filetypes/TopNSet.h"

class QAbstractBarSeries;
class QAction;
class QBarCategoryAxis;
class QBarSet;
class CBarDepthItem;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QToolBar;
class QValueAxis;

/**
 * Shows two bar sets over the extensions with duplicates, chosen by a key of each view: "所有已扫描文件"
 * for all scanned files of the extension and "重复文件" for its duplicates. The view is emptied when a
 * scan or import starts and filled when it has finished. Values and mark texts are copied out of the
 * statistics during the fill, so the chart never refers to the store afterwards.
 */
class CFileTypesGraphView : public QWidget, public IHubReceiver {
  Q_OBJECT

 public:
  /** Command ids of the toolbar's buttons. */
  static constexpr int ID_TYPECHART_PRINT = 32888;
  static constexpr int ID_TYPECHART_SAVE_IMAGE = 32889;
  static constexpr int ID_TYPECHART_COPY = 32890;

  ~CFileTypesGraphView() override;

  /** Rebuilds the chart from the statistics as they are now. */
  void Refill() { FillChart(); }
  /** Empties the chart: header and two empty bar sets. */
  void Clear() { InitChart(); }

  /** Prints the whole chart after the print dialog, filling the page; the job is named after the chart's header. */
  void OnPrint();
  /** Asks for a picture file and saves the chart to it. */
  void OnSaveImage();
  /** Puts the chart on the clipboard as a picture. */
  void OnCopy();
  /** Saves the chart by the path's extension (jpg, jpeg, bmp, pdf); anything else is refused with a message. */
  bool SaveImage(const QString& path);

  /** The mark text of a point: bar set 0's for series 0, bar set 1's for any other series. */
  QString OnGetSeriesMark(int series, int point) const;

  QChart* Chart() const { return m_chart; }
  /** The bar series holding both bar sets (stacked or side by side). */
  QAbstractBarSeries* BarSeries() const { return m_series; }
  /** Bar set 0 ("所有已扫描文件") or 1 ("重复文件"). */
  QBarSet* BarSet(int index) const;
  /** The extension under each point, left to right. */
  QStringList Labels() const { return m_labels; }
  /** The number of mark labels drawn on the chart (0 while marks are off). */
  int VisibleMarkCount() const;
  QAction* PrintAction() const { return m_printAction; }
  QAction* SaveAction() const { return m_saveAction; }
  QAction* CopyAction() const { return m_copyAction; }

  void OnHubMessage(const HubMessage& message) override;

  /** The toolbar over a chart as tall as its axes' labels and its bars need to be read. */
  QSize sizeHint() const override;

 protected:
  /** One extension's values as a view shows them. */
  struct SChartPoint {
    uint32_t key = 0;
    double value0 = 0;
    QString mark0;
    double value1 = 0;
    QString mark1;
  };

  /** A view over `stats`; the subclass's constructor runs InitChart and subscribes. */
  CFileTypesGraphView(CFileTypeStats& stats, QWidget* parent);

  /**
   * Base set-up: empties the chart and the mark texts, sets legend and background, and draws flat or in 3-D as the
   * settings say; the views add header and bar sets.
   */
  virtual void InitChart();
  /** Rebuilds from scratch: InitChart, then the top N extensions with duplicates by the view's key, largest first. */
  virtual void FillChart();
  /** The view's key, values and mark texts of one extension. */
  virtual SChartPoint MakePoint(CFileTypeInfo& info) const = 0;

  /** Sets the header line, bold 11 point. */
  void SetHeaderText(const QString& text);
  /** Names the value axis with what its numbers are (`title`) and gives each value its `unit` (empty: none). */
  void SetValueAxisUnit(const QString& title, const QString& unit);
  /** Adds the next bar set with its title and colour (marks and stacking as the settings say). */
  void AddBarSeries(const QString& title, const QColor& colour);
  /** The number of extensions the chart shows, clamped to what TopNSet allows. */
  static int64_t TopN();
  /** Subscribes to the start and end of every scan or import; the subclass calls it once built. */
  void Subscribe();

 private:
  void RemoveMarks();
  void CreateMarks();
  void PlaceMarks();
  void UpdateAxes(double maximum);
  /** Shows the bars' depth and sets the grid and the room about the plot for 3-D, or takes them away. */
  void SetThreeD();
  void ShowError(const QString& text);

  CFileTypeStats& m_stats;
  QToolBar* m_toolBar;
  QChartView* m_chartView;
  QChart* m_chart;
  CBarDepthItem* m_depth;
  QAbstractBarSeries* m_series = nullptr;
  QBarCategoryAxis* m_categoryAxis;
  QValueAxis* m_valueAxis;
  QAction* m_printAction;
  QAction* m_saveAction;
  QAction* m_copyAction;
  TopNSet m_topN;
  QStringList m_labels;
  std::vector<QString> m_marks0;
  std::vector<QString> m_marks1;
  std::vector<QGraphicsSimpleTextItem*> m_markItems;
  bool m_marksVisible = false;
  bool m_stacked = false;
  bool m_threeD = false;
};
