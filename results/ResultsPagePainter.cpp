// One printed page of the results report.
#include "results/ResultsPagePainter.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "results/ResultColumns.h"
#include "results/ResultsModel.h"

namespace {

// The shade behind each heading row, filled across the full page width before its text is drawn.
constexpr QColor kHeadingFill(232, 232, 232);

// Keeps only the horizontal bits of a column's alignment and falls back to left when none is set,
// so callers can add the vertical and single-line flags themselves.
Qt::Alignment HorizontalOf(const CResultsPrintLayout::Column& column) {
  const Qt::Alignment horizontal = column.alignment & Qt::AlignHorizontal_Mask;
  return horizontal ? horizontal : Qt::Alignment(Qt::AlignLeft);
}

}  // namespace

// Holds references only: the model, layout, geometry and painter must outlive this object.
CResultsPagePainter::CResultsPagePainter(const CResultsModel& model, const CResultsPrintLayout& layout,
                                         const SResultsPageGeometry& geometry, QPainter& painter)
    : m_model(model), m_layout(layout), m_geometry(geometry), m_painter(painter) {}

// For example, a line of 40 and a rowPadding of 6 give 52. Paint steps down by this for heading
// and file rows alike.
double CResultsPagePainter::RowHeight() const { return m_geometry.line + 2 * m_geometry.rowPadding; }

// Draws the header, then the rows from bodyTop one RowHeight apart, then the page number. The rows
// are not checked against bodyBottom.
void CResultsPagePainter::Paint(const SResultsPage& page, int number, int count) {
  PaintHeader();
  double y = m_geometry.bodyTop;
  for (int row = page.first; row < page.end; ++row) {
    if (m_model.IsHeadingRow(row)) {
      PaintHeading(row, y);
    } else {
      PaintFile(row, y);
    }
    y += RowHeight();
  }
  // Reset here because the last row drawn may have left the bold font or a file's colour in the
  // painter.
  m_painter.setFont(m_layout.Font());
  m_painter.setPen(Qt::black);
  // A box one and a half lines tall at the page's bottom edge; the number sits on its bottom.
  const QRectF foot(0, m_geometry.page.height() - m_geometry.line * 1.5, m_geometry.page.width(),
                    m_geometry.line * 1.5);
  m_painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("第 %1 页，共 %2 页").arg(number).arg(count));
}

// Insets the column by the padding on both sides. For example, x 100, width 50 and padding 4 give
// x 104 and width 42. The width is clamped at 0 for columns narrower than twice the padding.
QRectF CResultsPagePainter::CellRect(const CResultsPrintLayout::Column& column, double top) const {
  const double padding = m_layout.Padding();
  return {column.x + padding, top, std::max(column.width - 2 * padding, 0.0), m_geometry.line};
}

void CResultsPagePainter::PaintHeader() {
  m_painter.setFont(m_layout.BoldFont());
  m_painter.setPen(Qt::black);
  const double top = m_geometry.rowPadding;
  for (const CResultsPrintLayout::Column& column : m_layout.Columns()) {
    const QRectF rect = CellRect(column, top);
    const QString caption = QString::fromUtf8(GetResultColumnInfo(column.column).caption);
    m_painter.drawText(rect, HorizontalOf(column) | Qt::AlignVCenter | Qt::TextSingleLine,
                       m_layout.BoldMetrics().elidedText(caption, Qt::ElideRight, rect.width()));
  }
  // The rule under the header is one fourteenth of a line thick.
  m_painter.setPen(QPen(Qt::black, m_geometry.line / 14));
  m_painter.drawLine(QPointF(0, m_geometry.headerHeight), QPointF(m_geometry.page.width(), m_geometry.headerHeight));
}

void CResultsPagePainter::PaintHeading(int row, double y) {
  m_painter.fillRect(QRectF(0, y, m_geometry.page.width(), RowHeight()), kHeadingFill);
  m_painter.setFont(m_layout.BoldFont());
  m_painter.setPen(Qt::black);
  const double padding = m_layout.Padding();
  // A heading's caption spans the whole page rather than the columns, and is cut short at its
  // right end.
  const QRectF rect(padding, y + m_geometry.rowPadding, m_geometry.page.width() - 2 * padding, m_geometry.line);
  m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_layout.BoldMetrics().elidedText(m_model.HeadingCaption(row), Qt::ElideRight, rect.width()));
}

void CResultsPagePainter::PaintFile(int row, double y) {
  m_painter.setFont(m_layout.Font());
  // A file prints in the colour the report gives it (by its attributes).
  const QVariant foreground = m_model.data(m_model.index(row, kColName), Qt::ForegroundRole);
  // Black when the model gives no colour for the row.
  m_painter.setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>() : QColor(Qt::black));
  const double top = y + m_geometry.rowPadding;
  for (const CResultsPrintLayout::Column& column : m_layout.Columns()) {
    // The mark column prints "X" or nothing and is always centred, whatever alignment is set for
    // it.
    const Qt::Alignment horizontal = column.column == kColMark ? Qt::AlignHCenter : HorizontalOf(column);
    m_painter.drawText(CellRect(column, top), horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                       m_layout.CellLine(column, m_layout.CellText(row, column.column)));
  }
}
