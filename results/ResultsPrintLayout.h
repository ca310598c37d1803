// How the printed results report fits the width of a page: the columns' widths and each cell's lines.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <vector>

class CResultsModel;
class QPaintDevice;

/**
 * Sizes the printed columns to the page. The short columns (mark, sizes, date, hash, owner, type) get the
 * width of their longest text, the hash, type and owner each within a share of the page; the name and the
 * folder share the rest: the name whole and the folder as wide as most folders need, where both fit, else
 * the name gets at most half. Where the name and folder lack room, the hash, type and owner are narrowed
 * first, so that sizes and dates print whole.
 *
 * Every row is one line: a text too long for its column (a folder, a name, a hash) keeps its start and its end
 * with "…" in the middle, so that a folder still shows its last folder names and a name its extension, and the
 * page count is that of one line per row. Widths are in the device's pixels.
 */
class CResultsPrintLayout {
 public:
  /** One printed column. */
  struct Column {
    int column = 0;           ///< the model's column index
    double x = 0;             ///< left edge from the left of the page
    double width = 0;         ///< the whole width, padding included
    Qt::Alignment alignment;  ///< the report's alignment of the column
  };

  /**
   * Lays out `columns` (model column indices, in print order) of the model's rows for a page `pageWidth`
   * wide on `device`, in `font` (headings and the header row in its bold form).
   */
  CResultsPrintLayout(const CResultsModel& model, const std::vector<int>& columns, const QFont& font,
                      QPaintDevice* device, double pageWidth);

  const std::vector<Column>& Columns() const { return m_columns; }
  /** The font of the file rows, and the bold one of the header and heading rows, as they print. */
  const QFont& Font() const { return m_font; }
  const QFont& BoldFont() const { return m_boldFont; }
  const QFontMetricsF& Metrics() const { return m_metrics; }
  const QFontMetricsF& BoldMetrics() const { return m_boldMetrics; }
  /** The space between a cell's text and its column's edges, on each side. */
  double Padding() const { return m_padding; }

  /** The text a file row prints in a model column: the mark as "X", other cells as the report shows them. */
  QString CellText(int row, int column) const;
  /** A cell's text as it prints in a column: whole where it fits, else shortened in the middle. */
  QString CellLine(const Column& column, const QString& text) const;

 private:
  /** The width the column needs for `share` (0..1] of its file rows' texts, and its caption, with padding. */
  double TextWidth(int column, double share) const;

  const CResultsModel& m_model;
  QFont m_font;
  QFont m_boldFont;
  QFontMetricsF m_metrics;
  QFontMetricsF m_boldMetrics;
  double m_padding;
  std::vector<Column> m_columns;
};
