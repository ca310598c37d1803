// Fonts, colours and grid of the results report, and the drawing of its heading rows.
#include "results/DupReportPaintManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {
// Side of the square expand button in pixels. It is odd, so the middle stroke sits at 9/2 = 4
// pixels from the top.
constexpr int kButtonSize = 9;
// Gap left of the button; doubled, it is also the gap between the button and the caption.
constexpr int kButtonMargin = 4;
// Space above and below the text in every row; it is added twice to the line height.
constexpr int kTextMargin = 2;
// The contrast of normal text that reads without effort (WCAG 2 level AA).
constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor& colour) {
  const auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Contrast ratio from 1 (equal luminance) to 21 (black on white): the lighter value over the
// darker, each plus 0.05 so that black never divides by zero.
double Contrast(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/** `colour` moved toward `strong` in tenths until it reads on `background`. */
QColor Readable(const QColor& colour, const QColor& background, const QColor& strong) {
  // Tries mixes of 0%, 10% and so on up to 90% of `strong`. The first mix that reaches the
  // readable contrast is returned, so the colour moves only as far as it must. If none reaches it,
  // `strong` itself is returned, even if it also falls short.
  for (int tenth = 0; tenth < 10; ++tenth) {
    const double t = tenth / 10.0;
    const QColor mixed = QColor::fromRgbF(static_cast<float>(colour.redF() * (1 - t) + strong.redF() * t),
                                          static_cast<float>(colour.greenF() * (1 - t) + strong.greenF() * t),
                                          static_cast<float>(colour.blueF() * (1 - t) + strong.blueF() * t));
    if (Contrast(mixed, background) >= kReadableContrast) return mixed;
  }
  return strong;
}

/** The height a line of this font needs, measured on Latin and CJK text with descenders and underscores. */
int LineHeight(const QFont& font) {
  // Takes the larger of the font's stated height and the box of a sample holding an accent, a
  // descender, an underscore and CJK glyphs, so glyphs that reach past the stated height still
  // fit.
  const QFontMetrics metrics(font);
  return std::max(metrics.height(), metrics.boundingRect(QStringLiteral("Ég_图片")).height());
}
}  // namespace

// The application's font and palette are used until RefreshMetrics is called with others.
CDupReportPaintManager::CDupReportPaintManager() { RefreshMetrics(QApplication::font(), QApplication::palette()); }

void CDupReportPaintManager::RefreshMetrics(const QFont& font, const QPalette& palette) {
  m_textFont = font;
  m_boldFont = font;
  m_boldFont.setWeight(QFont::Bold);
  // Heading rows use the bold font and file rows the plain one, so a single row height must fit
  // both. For example, line heights of 16 and 17 give 17 + 2*2 = 21 pixels.
  m_rowHeight = std::max(LineHeight(m_textFont), LineHeight(m_boldFont)) + 2 * kTextMargin;
  // Heading text starts from the palette's Dark colour and is moved toward Text until it reads on
  // Base, the report's background.
  m_groupText = Readable(palette.color(QPalette::Dark), palette.color(QPalette::Base), palette.color(QPalette::Text));
  m_shadedFill = palette.color(QPalette::Button);
  m_selectionFill = palette.color(QPalette::Highlight);
  m_selectionText = palette.color(QPalette::HighlightedText);
  m_itemText = palette.color(QPalette::WindowText);
  m_gridColor = palette.color(QPalette::Midlight);
}

// Only 0 to 4, the values of EGridStyle, are taken as they are. Anything else, such as -1 or 7,
// becomes Solid.
EGridStyle CDupReportPaintManager::GridStyleFromStored(int stored) {
  return stored >= static_cast<int>(EGridStyle::None) && stored <= static_cast<int>(EGridStyle::Solid)
             ? static_cast<EGridStyle>(stored)
             : EGridStyle::Solid;
}

// Selection colours apply only on screen in a focused report, so a printout never shows the
// highlight. Otherwise, shaded headings are filled with the button colour, and unshaded ones get
// an invalid fill so the background shows through.
CDupReportPaintManager::RowColors CDupReportPaintManager::GroupRowColors(bool selected, bool focused,
                                                                         bool printing) const {
  if (selected && focused && !printing) return {m_selectionFill, m_selectionText};
  if (m_shadeGroupHeadings) return {m_shadedFill, m_itemText};
  return {QColor(), m_groupText};
}

// Large dots use a custom dash pattern of 2 on and 2 off, measured in pen widths. The other styles
// map to Qt's built-in pen styles.
QPen CDupReportPaintManager::HorizontalGridPen() const {
  QPen pen(m_gridColor);
  switch (m_gridStyle) {
    case EGridStyle::None: pen.setStyle(Qt::NoPen); break;
    case EGridStyle::SmallDots: pen.setStyle(Qt::DotLine); break;
    case EGridStyle::LargeDots: pen.setDashPattern({2.0, 2.0}); break;
    case EGridStyle::Dashes: pen.setStyle(Qt::DashLine); break;
    case EGridStyle::Solid: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

void CDupReportPaintManager::DrawGroupRow(QPainter& painter, const QRect& row, const QString& caption, bool expanded,
                                          bool selected, bool focused, bool printing) const {
  const RowColors colors = GroupRowColors(selected, focused, printing);
  // The painter is saved here and restored at the end, so the clip, pen and font set below do not
  // reach the caller's painter.
  painter.save();
  // Intersects with any clip the caller already set, keeping every stroke, the caption included,
  // inside the row.
  painter.setClipRect(row, Qt::IntersectClip);
  if (colors.fill.isValid()) painter.fillRect(row, colors.fill);
  painter.setPen(m_groupText);
  // The bottom line always uses the heading text colour, whatever the selection or shading.
  painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());

  // Centred vertically: the top is the row's centre less 4. For example, a row from y=0 to y=20
  // has its centre at 10, so the button spans 6 to 14.
  const QRect button(row.left() + kButtonMargin, row.center().y() - kButtonSize / 2, kButtonSize, kButtonSize);
  painter.setPen(colors.text);
  // Shrunk by one pixel because a one-pixel pen draws a rect one pixel wider and taller than its
  // size. This keeps the box 9 pixels across.
  painter.drawRect(button.adjusted(0, 0, -1, -1));
  // A minus stroke 2 pixels in from each side. Collapsed groups add the vertical stroke to make a
  // plus.
  const int middle = button.top() + kButtonSize / 2;
  painter.drawLine(button.left() + 2, middle, button.right() - 2, middle);
  if (!expanded) {
    const int centre = button.left() + kButtonSize / 2;
    painter.drawLine(centre, button.top() + 2, centre, button.bottom() - 2);
  }

  painter.setFont(m_boldFont);
  // The caption starts twice the margin right of the button and stops one margin short of the
  // row's end. For a row at left 0, the button ends at x=12 and the text starts at x=20.
  const QRect text = row.adjusted(button.right() + kButtonMargin * 2 - row.left(), 0, -kButtonMargin, 0);
  // Elided with the bold font's metrics, the same font the caption is drawn in, so the cut falls
  // where the drawn text would overflow.
  const QString shown = QFontMetrics(m_boldFont).elidedText(caption, Qt::ElideRight, text.width());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  painter.restore();
}

void CDupReportPaintManager::DrawHorizontalGridLine(QPainter& painter, const QRect& row) const {
  // With no grid, nothing is drawn and the painter is left untouched.
  if (m_gridStyle == EGridStyle::None) return;
  painter.save();
  painter.setPen(HorizontalGridPen());
  painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  painter.restore();
}
