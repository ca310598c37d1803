// The printed form of the results report: its shown rows as an HTML table.
#include "results/ResultsPrinter.h"

#include <QPrinter>
#include <QTextDocument>

#include "results/ResultColumns.h"
#include "results/ResultsModel.h"

CResultsPrinter::CResultsPrinter(const CResultsModel& model, std::vector<int> columns)
    : m_model(model), m_columns(std::move(columns)) {}

QString CResultsPrinter::BuildHtml() const {
  QString html = QStringLiteral("<html><body><table border=\"0\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
  for (int column : m_columns)
    html += QStringLiteral("<th align=\"left\">%1</th>").arg(QString::fromUtf8(GetResultColumnInfo(column).caption).toHtmlEscaped());
  html += QStringLiteral("</tr>");
  const int span = static_cast<int>(m_columns.size());
  for (int row = 0; row < m_model.rowCount(); ++row) {
    if (m_model.IsHeadingRow(row)) {
      html += QStringLiteral("<tr><td colspan=\"%1\"><b>%2</b></td></tr>").arg(span).arg(m_model.HeadingCaption(row).toHtmlEscaped());
      continue;
    }
    html += QStringLiteral("<tr>");
    for (int column : m_columns) {
      const QModelIndex index = m_model.index(row, column);
      QString text = m_model.data(index).toString();
      if (column == kColMark) text = m_model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("X") : QString();
      html += QStringLiteral("<td>%1</td>").arg(text.toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table></body></html>");
  return html;
}

void CResultsPrinter::Print(QPrinter& printer) const {
  QTextDocument document;
  document.setHtml(BuildHtml());
  document.print(&printer);
}
