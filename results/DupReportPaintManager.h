// Fonts, colours and grid of the results report, and the drawing of its heading rows.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>

class QPainter;
class QRect;
class QString;

/** The horizontal grid lines between file rows; the numbers are those stored as ReportGridStyle. */
enum class EGridStyle {
  None = 0,
  SmallDots = 1,
  LargeDots = 2,
  Dashes = 3,
  Solid = 4,
};

/**
 * Holds the report's text fonts, the colours taken from the palette, the shading flag of heading rows and
 * the horizontal grid style, and draws heading rows with a bold caption. The caption colour of unshaded
 * headings is the palette's shadow colour, darkened where needed so that it reads well on the report.
 */
class CDupReportPaintManager {
 public:
  /** The fill and text colour of a heading row; an invalid fill leaves the background as it is. */
  struct RowColors {
    QColor fill;
    QColor text;
  };

  /** Takes its fonts and colours from the application's font and palette. */
  CDupReportPaintManager();

  /** Takes the fonts and colours again from a widget's font and palette. */
  void RefreshMetrics(const QFont& font, const QPalette& palette);

  const QFont& TextFont() const { return m_textFont; }
  /** The text font with weight bold: heading captions and the names of marked files. */
  const QFont& BoldTextFont() const { return m_boldFont; }
  /** The height every report row needs so that the text of both fonts, CJK included, shows whole. */
  int RowHeight() const { return m_rowHeight; }

  void SetShadeGroupHeadings(bool shade) { m_shadeGroupHeadings = shade; }
  bool ShadeGroupHeadings() const { return m_shadeGroupHeadings; }
  void SetGridStyle(EGridStyle style) { m_gridStyle = style; }
  EGridStyle GridStyle() const { return m_gridStyle; }
  /** The grid style of a stored number; a number that names none counts as solid. */
  static EGridStyle GridStyleFromStored(int stored);

  /** The colours of a heading row: selection colours when selected in a focused report, else by shading. */
  RowColors GroupRowColors(bool selected, bool focused, bool printing) const;
  /** The pen of the horizontal grid lines; Qt::NoPen for EGridStyle::None. */
  QPen HorizontalGridPen() const;

  /**
   * Draws one heading row: fill, bottom line, expand button and the bold caption, elided at its end; nothing
   * is drawn outside the row.
   */
  void DrawGroupRow(QPainter& painter, const QRect& row, const QString& caption, bool expanded, bool selected,
                    bool focused, bool printing) const;
  /** Draws the horizontal grid line at the bottom of a file row. */
  void DrawHorizontalGridLine(QPainter& painter, const QRect& row) const;

 private:
  QFont m_textFont;
  QFont m_boldFont;
  QColor m_groupText;
  QColor m_shadedFill;
  QColor m_selectionFill;
  QColor m_selectionText;
  QColor m_itemText;
  QColor m_gridColor;
  int m_rowHeight = 0;
  bool m_shadeGroupHeadings = false;
  EGridStyle m_gridStyle = EGridStyle::Solid;
};
