// One printed page of the results report: its header row, heading and file rows, and its page number.
#pragma once

#include <QFont>
#include <QRectF>

#include "results/ResultsPrintLayout.h"

class CResultsModel;
class QPainter;

/** The measures of a printed page of the results, in the printer's pixels. */
struct SResultsPageGeometry {
  QRectF page;              ///< the printable area, from (0, 0)
  double line = 0;          ///< one line of text
  double rowPadding = 0;    ///< above and below the line of a row
  double headerHeight = 0;  ///< the header row, down to its rule
  double bodyTop = 0;       ///< where the first row below the header starts
  double bodyBottom = 0;    ///< where the rows end, above the page number
};

/** One printed page: the report's display rows [first, end). */
struct SResultsPage {
  int first = 0;
  int end = 0;
};

/**
 * Paints pages of the printed results in a layout (CResultsPrintLayout): on each page the header row
 * with a rule below it, the heading rows shaded across the page, the file rows in their columns and colours,
 * each row on one line, and "第 n 页，共 m 页" at the foot.
 */
class CResultsPagePainter {
 public:
  CResultsPagePainter(const CResultsModel& model, const CResultsPrintLayout& layout,
                      const SResultsPageGeometry& geometry, QPainter& painter);

  /** The height every display row takes on the page. */
  double RowHeight() const;
  /** Paints page `number` of `count` holding `page`'s rows. */
  void Paint(const SResultsPage& page, int number, int count);

 private:
  QRectF CellRect(const CResultsPrintLayout::Column& column, double top) const;
  void PaintHeader();
  void PaintHeading(int row, double y);
  void PaintFile(int row, double y);

  const CResultsModel& m_model;
  const CResultsPrintLayout& m_layout;
  const SResultsPageGeometry& m_geometry;
  QPainter& m_painter;
};
