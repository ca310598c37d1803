// The dialog that shows and prints the summary of the last scan or import.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "platform/Preference.h"
#include "reports/SummaryReportHtml.h"

class QPrinter;
class QPushButton;
class QTextBrowser;

/**
 * Shows the summary page of the last scan or import and prints it. The page is built afresh from
 * the process-wide objects each time it is shown or printed. Its size and place are kept under
 * "SummaryReportDlg".
 */
class CSummaryReportDlg : public QDialog {
  Q_OBJECT

 public:
  using FiguresFn = std::function<SummaryFigures()>;

  /** The dialog on the process-wide figures. */
  explicit CSummaryReportDlg(QWidget* parent = nullptr);
  /** The dialog on figures from `figures` (tests). */
  CSummaryReportDlg(QWidget* parent, FiguresFn figures);
  ~CSummaryReportDlg() override;

  /** The page, for the screen or for printing. */
  std::string BuildHtml(bool forPrint) const;
  /** Puts the screen page into the browser. */
  void ShowPage();
  /**
   * Prints the print page on `printer` as "Duplicate File Report", page by page; false when the
   * printer cannot print (or, for a PDF file, when no file was written).
   */
  bool PrintTo(QPrinter& printer) const;
  /** The Print button: a print preview, from which the user prints (to a printer or a PDF file). */
  void OnPrint();

  QTextBrowser* Browser() const { return m_browser; }
  QPushButton* PrintButton() const { return m_printButton; }
  QPushButton* DoneButton() const { return m_doneButton; }

 private:
  FiguresFn m_figures;
  QTextBrowser* m_browser = nullptr;
  QPushButton* m_printButton = nullptr;
  QPushButton* m_doneButton = nullptr;
  CPreference<QByteArray> m_geometry{"SummaryReportDlg", "Geometry", QByteArray()};  ///< place and size
};
