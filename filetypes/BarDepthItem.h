// Draws a bar chart in 3-D: the depth of every bar and the walls behind them.
#pragma once

#include <QGraphicsItem>
#include <QPointer>

class QAbstractBarSeries;
class QChart;
class QValueAxis;

/**
 * An item on a chart that gives its vertical bars depth: behind each bar's front (the bar the chart draws) a
 * lighter top face and a darker side face recede up and to the right, and the value axis' grid lines stand on
 * a back wall set back by the same depth, joined to the front by the walls' edges. The chart's own grid lines
 * are to be hidden while the item is shown. Everything is worked out from the chart as it is when it is
 * drawn, so the item follows every new size, layout and value; Refresh asks for that drawing.
 */
class CBarDepthItem : public QGraphicsItem {
 public:
  /**
   * The deepest a bar is drawn, in the chart's pixels: the chart leaves this much room right of its plot, and it
   * stays within the room above the plot that the value axis keeps for half its top label.
   */
  static constexpr int kMaxDepth = 10;

  /** An item on `chart`, drawn between the chart's axes and its bars. */
  explicit CBarDepthItem(QChart& chart);

  /** The bars to give depth (side by side, or stacked when the series is stacked) and the axis of their values. */
  void SetSeries(QAbstractBarSeries* series, QValueAxis* valueAxis);
  /** How deep the bars are drawn at the chart's present layout: half a bar's width, at most kMaxDepth. */
  qreal Depth() const;
  /** Takes the chart's present size and draws again. */
  void Refresh();

  /** The whole chart. */
  QRectF boundingRect() const override;
  /** Draws the walls, then each bar's top and side faces, each bar after those it stands behind. */
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  int CategoryCount() const;
  bool IsStacked() const;
  /** A bar's front in the chart's coordinates: the rectangle the chart draws for it. */
  QRectF BarRect(int set, int category) const;
  void PaintWalls(QPainter& painter, qreal depth) const;

  QChart& m_chart;
  QPointer<QAbstractBarSeries> m_series;
  QPointer<QValueAxis> m_valueAxis;
};
