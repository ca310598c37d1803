// The printed form of the results report: header row, heading and file rows page by page, page numbers.
#include "results/ResultsPrinter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "results/ResultsModel.h"
#include "results/ResultsPagePainter.h"
#include "results/ResultsPrintLayout.h"

namespace {

// Small enough for a long list to take few pages, large enough to read on paper.
constexpr double kFontPoints = 8.0;

QFont PrintFont() {
  QFont font = QGuiApplication::font();
  font.setPointSizeF(kFontPoints);
  return font;
}

}  // namespace

CResultsPrinter::CResultsPrinter(const CResultsModel& model, std::vector<int> columns)
    : m_model(model), m_columns(std::move(columns)) {}

int CResultsPrinter::Print(QPrinter& printer) const {
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  SResultsPageGeometry geometry;
  geometry.page = QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
  const CResultsPrintLayout layout(m_model, m_columns, PrintFont(), &printer, geometry.page.width());
  geometry.line = std::max(layout.Metrics().lineSpacing(), layout.BoldMetrics().lineSpacing());
  geometry.rowPadding = geometry.line * 0.08;
  geometry.headerHeight = geometry.line + 2 * geometry.rowPadding;
  geometry.bodyTop = geometry.headerHeight + geometry.rowPadding;
  geometry.bodyBottom = geometry.page.height() - geometry.line * 2;
  CResultsPagePainter pagePainter(m_model, layout, geometry, painter);

  // Rows are laid out on pages first, so that every page can say how many there are.
  std::vector<SResultsPage> pages;
  const int rows = m_model.rowCount();
  const double height = pagePainter.RowHeight();
  SResultsPage page;
  double y = geometry.bodyTop;
  for (int row = 0; row < rows; ++row) {
    double needed = height;
    // A heading goes to the next page with its first file.
    if (m_model.IsHeadingRow(row) && row + 1 < rows && !m_model.IsHeadingRow(row + 1)) needed += height;
    if (y + needed > geometry.bodyBottom && row > page.first) {
      page.end = row;
      pages.push_back(page);
      page.first = row;
      y = geometry.bodyTop;
    }
    y += height;
  }
  page.end = rows;
  pages.push_back(page);

  const int count = static_cast<int>(pages.size());
  int from = printer.fromPage();
  int to = printer.toPage();
  if (from == 0 && to == 0) {
    from = 1;
    to = count;
  }
  from = std::max(from, 1);
  to = std::min(to, count);
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
  const int documentCopies = printer.collateCopies() ? copies : 1;
  const int pageCopies = printer.collateCopies() ? 1 : copies;
  const bool ascending = printer.pageOrder() == QPrinter::FirstPageFirst;
  bool first = true;
  for (int copy = 0; copy < documentCopies; ++copy) {
    for (int i = 0; i <= to - from; ++i) {
      const int number = ascending ? from + i : to - i;
      for (int pageCopy = 0; pageCopy < pageCopies; ++pageCopy) {
        if (!first && !printer.newPage()) return count;
        first = false;
        pagePainter.Paint(pages[static_cast<size_t>(number - 1)], number, count);
      }
    }
  }
  painter.end();
  return count;
}
