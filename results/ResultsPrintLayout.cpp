// The printed results report's column widths and cell lines.
#include "results/ResultsPrintLayout.h"

#include <algorithm>
#include <cmath>

#include "results/ResultColumns.h"
#include "results/ResultsModel.h"

namespace {

/** How far a short column may be narrowed: its texts past that are shortened in the middle. */
struct SShortColumnLimits {
  double maxShare;  // the share of the page width it takes at most
  int minChars;     // the characters (of a digit's width) it keeps on a crowded page; 0: never narrowed first
};

SShortColumnLimits LimitsOf(int column) {
  switch (column) {
    // Long texts that are read by their ends: a hash is compared by its first and last digits.
    case kColHash: return {0.16, 9};
    case kColType: return {0.16, 8};
    case kColOwner: return {0.12, 10};
    // The mark, the sizes and the date are short and are read whole.
    default: return {1.0, 0};
  }
}

// The share of the page that the name and folder keep together, however wide the short columns are.
constexpr double kMinFlexibleShare = 0.4;
// The name takes between these shares of what the name and folder share when not both fit whole.
constexpr double kMinNameShare = 0.4;
constexpr double kMaxNameShare = 0.5;
// The folder column is made wide enough for this share of the folders; longer ones are shortened in the middle.
constexpr double kUsualFolderShare = 0.9;

QFont PrintFontOf(QFont font, bool bold) {
  font.setBold(bold);
  // Ligatures would print "ff" or "fi" in names and hashes as one sign, which a reader of the paper or of
  // the PDF's text would not find again in the name.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

bool IsFlexible(int column) { return column == kColName || column == kColFolder; }

}  // namespace

CResultsPrintLayout::CResultsPrintLayout(const CResultsModel& model, const std::vector<int>& columns, const QFont& font,
                                         QPaintDevice* device, double pageWidth)
    : m_model(model),
      m_font(PrintFontOf(font, false)),
      m_boldFont(PrintFontOf(font, true)),
      m_metrics(m_font, device),
      m_boldMetrics(m_boldFont, device),
      m_padding(m_metrics.averageCharWidth() * 0.4) {
  std::vector<double> widths;
  std::vector<double> minimums;
  double fixed = 0;
  double nameWanted = 0, folderWanted = 0;
  bool hasName = false, hasFolder = false;
  for (int column : columns) {
    double width = 0;
    double minimum = 0;
    if (column == kColName) {
      hasName = true;
      nameWanted = TextWidth(column, 1.0);
    } else if (column == kColFolder) {
      hasFolder = true;
      folderWanted = TextWidth(column, kUsualFolderShare);
    } else {
      width = minimum = TextWidth(column, 1.0);
      if (const SShortColumnLimits limits = LimitsOf(column); limits.minChars > 0) {
        minimum = std::min(width, m_metrics.horizontalAdvance(QString(limits.minChars, u'0')) + 2 * m_padding);
        width = std::max(std::min(width, pageWidth * limits.maxShare), minimum);
      }
      fixed += width;
    }
    widths.push_back(width);
    minimums.push_back(minimum);
  }

  // Short columns give up room where the name and the usual folder would not fit beside them: first the
  // long ones (hash, type, owner) down to their least, then, where they would still take more than their
  // share of the page, all alike. With neither name nor folder printed they give up only what the page lacks.
  double slack = 0;
  for (size_t i = 0; i < columns.size(); ++i) slack += widths[i] - minimums[i];
  const double narrowed = std::clamp(fixed + nameWanted + folderWanted - pageWidth, 0.0, slack);
  for (size_t i = 0; i < columns.size() && narrowed > 0; ++i) {
    const double take = (widths[i] - minimums[i]) * narrowed / slack;
    widths[i] -= take;
    fixed -= take;
  }
  const double room = hasName || hasFolder ? pageWidth * (1 - kMinFlexibleShare) : pageWidth;
  const double scale = fixed > room ? room / fixed : 1.0;
  double remaining = pageWidth;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (IsFlexible(columns[i])) continue;
    widths[i] *= scale;
    remaining -= widths[i];
  }
  remaining = std::max(remaining, 0.0);

  // The name prints whole where the usual folder fits beside it; else the two share the room, both being
  // shortened in the middle where they do not fit.
  double name = remaining;
  if (hasFolder) {
    name = nameWanted + folderWanted <= remaining
               ? nameWanted
               : std::min(nameWanted,
                          std::clamp(remaining - folderWanted, remaining * kMinNameShare, remaining * kMaxNameShare));
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == kColName) widths[i] = hasName ? name : 0;
    if (columns[i] == kColFolder) widths[i] = hasName ? remaining - name : remaining;
  }

  double x = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    m_columns.push_back({columns[i], x, widths[i], model.ColumnAlignment(columns[i])});
    x += widths[i];
  }
}

double CResultsPrintLayout::TextWidth(int column, double share) const {
  std::vector<double> widths;
  widths.reserve(static_cast<size_t>(m_model.rowCount()));
  for (int row = 0; row < m_model.rowCount(); ++row)
    if (!m_model.IsHeadingRow(row)) widths.push_back(m_metrics.horizontalAdvance(CellText(row, column)));
  double width = m_boldMetrics.horizontalAdvance(QString::fromUtf8(GetResultColumnInfo(column).caption));
  if (!widths.empty()) {
    const auto at =
        widths.begin() + static_cast<std::ptrdiff_t>(std::ceil(share * static_cast<double>(widths.size())) - 1);
    std::nth_element(widths.begin(), at, widths.end());
    width = std::max(width, *at);
  }
  return width + 2 * m_padding;
}

QString CResultsPrintLayout::CellText(int row, int column) const {
  const QModelIndex index = m_model.index(row, column);
  if (column == kColMark)
    return m_model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("X") : QString();
  return m_model.data(index).toString();
}

QString CResultsPrintLayout::CellLine(const Column& column, const QString& text) const {
  // A column is as wide as its widest text measures: such a text prints whole, which eliding alone, measuring
  // in steps of its own, would not always leave it.
  if (m_metrics.horizontalAdvance(text) + 2 * m_padding <= column.width) return text;
  return m_metrics.elidedText(text, Qt::ElideMiddle, std::max(column.width - 2 * m_padding, 0.0));
}
