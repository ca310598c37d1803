// Draws a bar chart in 3-D: the depth of every bar and the walls behind them.
#include "filetypes/BarDepthItem.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPainter>
#include <QPolygonF>
#include <QValueAxis>
#include <algorithm>

namespace {

// Above the chart's axes (its z-value 3) and below its bars (4): the bars' fronts hide what lies behind them.
constexpr qreal kZValue = 3.5;
// The share of a bar's width its depth takes.
constexpr qreal kDepthShare = 0.5;
// How much lighter the top face is and how much darker the side face is than the bar's front, in percent.
constexpr int kTopFaceLighter = 140;
constexpr int kSideFaceDarker = 160;

QPolygonF Receding(const QPointF& front0, const QPointF& front1, qreal depth) {
  const QPointF back(depth, -depth);
  return QPolygonF({front0, front1, front1 + back, front0 + back});
}

}  // namespace

CBarDepthItem::CBarDepthItem(QChart& chart) : QGraphicsItem(&chart), m_chart(chart) { setZValue(kZValue); }

void CBarDepthItem::SetSeries(QAbstractBarSeries* series, QValueAxis* valueAxis) {
  m_series = series;
  m_valueAxis = valueAxis;
  Refresh();
}

void CBarDepthItem::Refresh() {
  prepareGeometryChange();
  update();
}

QRectF CBarDepthItem::boundingRect() const { return m_chart.rect(); }

int CBarDepthItem::CategoryCount() const {
  int count = 0;
  if (m_series)
    for (const QBarSet* set : m_series->barSets()) count = std::max(count, static_cast<int>(set->count()));
  return count;
}

bool CBarDepthItem::IsStacked() const { return m_series && m_series->type() == QAbstractSeries::SeriesTypeStackedBar; }

QRectF CBarDepthItem::BarRect(int set, int category) const {
  const QList<QBarSet*> sets = m_series->barSets();
  const qreal width = m_series->barWidth();
  qreal left = category - width / 2;
  qreal right = category + width / 2;
  qreal base = 0;
  if (IsStacked()) {
    for (int below = 0; below < set; ++below) base += sets.at(below)->at(category);
  } else {
    const qreal count = sets.size();
    left = category - width / 2 + set / count * width;
    right = category - width / 2 + (set + 1) / count * width;
  }
  const qreal top = base + sets.at(set)->at(category);
  return QRectF(m_chart.mapToPosition(QPointF(left, top), m_series),
                m_chart.mapToPosition(QPointF(right, base), m_series))
      .normalized();
}

qreal CBarDepthItem::Depth() const {
  if (!m_series || m_series->count() == 0 || CategoryCount() == 0) return 0;
  return std::min<qreal>(BarRect(0, 0).width() * kDepthShare, kMaxDepth);
}

void CBarDepthItem::PaintWalls(QPainter& painter, qreal depth) const {
  const QRectF plot = m_chart.plotArea();
  const QPointF back(depth, -depth);
  painter.setPen(m_valueAxis->gridLinePen());
  painter.setBrush(Qt::NoBrush);
  // The value axis' grid lines on the back wall, each joined to its tick at the front along the left wall.
  const int ticks = m_valueAxis->tickCount();
  for (int tick = 0; tick < ticks; ++tick) {
    const qreal value = m_valueAxis->min() + (m_valueAxis->max() - m_valueAxis->min()) * tick / std::max(ticks - 1, 1);
    const qreal y = m_chart.mapToPosition(QPointF(0, value), m_series).y();
    painter.drawLine(QPointF(plot.left(), y) + back, QPointF(plot.right(), y) + back);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.left(), y) + back);
  }
  // The back wall's sides, and the floor's edge at the right.
  painter.drawLine(plot.bottomLeft() + back, plot.topLeft() + back);
  painter.drawLine(plot.bottomRight() + back, plot.topRight() + back);
  painter.drawLine(plot.bottomRight(), plot.bottomRight() + back);
}

// A bar's faces are hidden by the fronts of the bars beside it and above it, which the chart draws over this
// item. Among the faces, a bar's are painted before those of the bar to its right and the segment above it:
// those stand in front where they meet.
void CBarDepthItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const qreal depth = Depth();
  if (!m_valueAxis || depth <= 0) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  PaintWalls(*painter, depth);
  const QList<QBarSet*> sets = m_series->barSets();
  for (int category = 0; category < CategoryCount(); ++category) {
    for (int set = 0; set < sets.size(); ++set) {
      QBarSet* barSet = sets.at(set);
      if (category >= barSet->count()) continue;
      const QRectF bar = BarRect(set, category);
      painter->setPen(barSet->pen());
      painter->setBrush(barSet->color().lighter(kTopFaceLighter));
      painter->drawPolygon(Receding(bar.topLeft(), bar.topRight(), depth));
      painter->setBrush(barSet->color().darker(kSideFaceDarker));
      painter->drawPolygon(Receding(bar.bottomRight(), bar.topRight(), depth));
    }
  }
  painter->restore();
}
