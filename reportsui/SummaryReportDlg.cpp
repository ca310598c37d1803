// The dialog that shows and prints the summary of the last scan or import.
#include "reportsui/SummaryReportDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ui/PrinterSettings.h"
#include "ui/UserPrompts.h"

namespace {

constexpr const char* kDocName = "Duplicate File Report";

QString Html(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

// Delegates with SummaryFigures::FromProcess, so each build of the page reads the process-wide
// figures as they are at that moment.
CSummaryReportDlg::CSummaryReportDlg(QWidget* parent) : CSummaryReportDlg(parent, &SummaryFigures::FromProcess) {}

CSummaryReportDlg::CSummaryReportDlg(QWidget* parent, FiguresFn figures)
    : QDialog(parent), m_figures(std::move(figures)) {
  setWindowTitle("重复摘要报告");
  setSizeGripEnabled(true);

  m_browser = new QTextBrowser(this);
  m_browser->setFrameShape(QFrame::Box);
  m_browser->setOpenExternalLinks(true);
  // The page's background runs from white on the left to light blue on the right.
  QLinearGradient gradient(0, 0, 1, 0);
  // In ObjectMode the gradient's 0..1 coordinates are relative to the browser's own rectangle, so
  // the white-to-blue run spans its full width at any size.
  gradient.setCoordinateMode(QGradient::ObjectMode);
  gradient.setColorAt(0, Qt::white);
  gradient.setColorAt(1, QColor("lightblue"));
  QPalette palette = m_browser->palette();
  palette.setBrush(QPalette::Base, QBrush(gradient));
  m_browser->setPalette(palette);

  m_printButton = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), "打印(&P)", this);
  m_doneButton = new QPushButton("完成(&D)", this);
  m_doneButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_printButton);
  buttons->addStretch();
  buttons->addWidget(m_doneButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_browser, 1);
  layout->addLayout(buttons);

  connect(m_printButton, &QPushButton::clicked, this, &CSummaryReportDlg::OnPrint);
  connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);

  resize(560, 480);
  // The resize is the default; a stored geometry replaces it, while an empty or unreadable one
  // leaves the 560×480 size in place.
  restoreGeometry(m_geometry.Get());
  ShowPage();
}

CSummaryReportDlg::~CSummaryReportDlg() {
  // Saving here, on every destruction, lets the next dialog reopen at this size and place.
  m_geometry.Set(saveGeometry());
}

std::string CSummaryReportDlg::BuildHtml(bool forPrint) const { return BuildSummaryHtml(m_figures(), forPrint); }

void CSummaryReportDlg::ShowPage() { m_browser->setHtml(Html(BuildHtml(false))); }

bool CSummaryReportDlg::PrintTo(QPrinter& printer) const {
  printer.setDocName(kDocName);
  // The name is set first, so it is on the printer even when printing is refused here.
  if (!printer.isValid()) return false;
  QTextDocument document;
  document.setHtml(Html(BuildHtml(true)));
  document.print(&printer);
  // A PDF printed to a named file counts as printed only when that file now exists and is not
  // empty. Any other output counts unless the printer reports its Error state.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    const QFileInfo written(printer.outputFileName());
    return written.exists() && written.size() > 0;
  }
  return printer.printerState() != QPrinter::Error;
}

void CSummaryReportDlg::OnPrint() {
  QPrinter& printer = CPrinterSettings::GetInstance().BeginJob(kDocName);
  // The printer comes from the shared settings, named for this report, and PrintTo is what renders
  // onto whichever printer the preview hands over.
  CUserPrompts::PreviewPrint(this, printer, [this](QPrinter& target) { PrintTo(target); });
}
