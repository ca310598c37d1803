// Fonts, colours and grid of the results report, and the drawing of its heading rows.
#include "results/DupReportPaintManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

namespace {
constexpr int kButtonSize = 9;
constexpr int kButtonMargin = 4;
}  // namespace

CDupReportPaintManager::CDupReportPaintManager() { RefreshMetrics(QApplication::font(), QApplication::palette()); }

void CDupReportPaintManager::RefreshMetrics(const QFont& font, const QPalette& palette) {
  m_textFont = font;
  m_boldFont = font;
  m_boldFont.setWeight(QFont::Bold);
  m_groupText = palette.color(QPalette::Dark);
  m_shadedFill = palette.color(QPalette::Button);
  m_selectionFill = palette.color(QPalette::Highlight);
  m_selectionText = palette.color(QPalette::HighlightedText);
  m_itemText = palette.color(QPalette::WindowText);
  m_gridColor = palette.color(QPalette::Midlight);
}

void CDupReportPaintManager::SetGridStyle(int style) { m_gridStyle = style >= 0 && style <= 4 ? style : 4; }

CDupReportPaintManager::RowColors CDupReportPaintManager::GroupRowColors(bool selected, bool focused,
                                                                         bool printing) const {
  if (selected && focused && !printing) return {m_selectionFill, m_selectionText};
  if (m_shadeGroupHeadings) return {m_shadedFill, m_itemText};
  return {QColor(), m_groupText};
}

QPen CDupReportPaintManager::HorizontalGridPen() const {
  QPen pen(m_gridColor);
  switch (m_gridStyle) {
    case 0: pen.setStyle(Qt::NoPen); break;
    case 1: pen.setStyle(Qt::DotLine); break;
    case 2: pen.setDashPattern({2.0, 2.0}); break;
    case 3: pen.setStyle(Qt::DashLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

void CDupReportPaintManager::DrawGroupRow(QPainter& painter, const QRect& row, const QString& caption, bool expanded,
                                          bool selected, bool focused, bool printing) const {
  const RowColors colors = GroupRowColors(selected, focused, printing);
  painter.save();
  if (colors.fill.isValid()) painter.fillRect(row, colors.fill);
  painter.setPen(m_groupText);
  painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());

  const QRect button(row.left() + kButtonMargin, row.center().y() - kButtonSize / 2, kButtonSize, kButtonSize);
  painter.setPen(colors.text);
  painter.drawRect(button.adjusted(0, 0, -1, -1));
  const int middle = button.top() + kButtonSize / 2;
  painter.drawLine(button.left() + 2, middle, button.right() - 2, middle);
  if (!expanded) {
    const int centre = button.left() + kButtonSize / 2;
    painter.drawLine(centre, button.top() + 2, centre, button.bottom() - 2);
  }

  painter.setFont(m_boldFont);
  const QRect text = row.adjusted(button.right() + kButtonMargin * 2 - row.left(), 0, -kButtonMargin, 0);
  const QString shown = QFontMetrics(m_boldFont).elidedText(caption, Qt::ElideRight, text.width());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  painter.restore();
}

void CDupReportPaintManager::DrawHorizontalGridLine(QPainter& painter, const QRect& row) const {
  if (m_gridStyle == 0) return;
  painter.save();
  painter.setPen(HorizontalGridPen());
  painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  painter.restore();
}
