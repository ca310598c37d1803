// The export dialog: writes a report of the duplicates as HTML, CSV or XML, also unattended from the command line.
#include "app/ExportDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "app/HelpManager.h"
#include "app/UnattendedRun.h"
#include "platform/FileUtil.h"
#include "platform/PathText.h"
#include "ui/UserPrompts.h"

namespace {

/** One report format: its radio, the format, its default file name and chooser filter. */
struct FormatInfo {
  int radioId;
  EReportFormat format;
  const char* defaultName;
  const char* filter;
};

const FormatInfo kFormats[] = {
    {CExportDlg::IDC_RADIO_HTML, EReportFormat::Html, "duplicates.html", "HTML 文件 (*.html)"},
    {CExportDlg::IDC_RADIO_CSV, EReportFormat::Csv, "duplicates.csv", "CSV 文件 (*.csv)"},
    {CExportDlg::IDC_RADIO_XML, EReportFormat::Xml, "duplicates.xml", "XML 文件 (*.xml)"},
};

/** One column box: its id, text and mask bit, in the dialog's order. */
struct ColumnInfo {
  int id;
  const char* text;
  ReportColumn column;
};

const ColumnInfo kColumns[] = {
    {CExportDlg::IDC_COL_NAME, "文件名(&F)", ReportColumn::FileName},
    {CExportDlg::IDC_COL_SIZE, "文件大小(&S)", ReportColumn::Size},
    {CExportDlg::IDC_COL_ALLOCATED, "分配(&A)", ReportColumn::Allocated},
    {CExportDlg::IDC_COL_MODIFIED, "最后修改(&L)", ReportColumn::Modified},
    {CExportDlg::IDC_COL_HASH, "文件 &hash", ReportColumn::Hash},
    {CExportDlg::IDC_COL_OWNER, "文件所有者(&O)", ReportColumn::Owner},
    {CExportDlg::IDC_COL_FOLDER, "文件夹(&F)", ReportColumn::Folder},
    {CExportDlg::IDC_COL_TYPE, "文件类型(&T)", ReportColumn::Type},
};

const FormatInfo& FormatOfRadio(int radioId) {
  for (const FormatInfo& format : kFormats)
    if (format.radioId == radioId) return format;
  return kFormats[0];
}

int RadioOfFormat(EReportFormat format) {
  switch (format) {
    case EReportFormat::Csv: return CExportDlg::IDC_RADIO_CSV;
    case EReportFormat::Xml: return CExportDlg::IDC_RADIO_XML;
    case EReportFormat::Html: break;
  }
  return CExportDlg::IDC_RADIO_HTML;
}

}  // namespace

// BuildControls has to run first, because SetColumnChecks reads every box through m_columns.at,
// which throws for an id not yet registered. The stored columns, auto-close and overwrite warning
// are applied here in every run, so an unattended export uses the stored columns too.
CExportDlg::CExportDlg(QWidget* parent, CUnattendedRun* commandLine) : QDialog(parent), m_commandLine(commandLine) {
  setWindowTitle(QStringLiteral("导出重复文件报告"));
  BuildControls();
  SetColumnChecks(m_storedColumns.Get());
  m_autoClose->setChecked(m_storedAutoClose.Get());
  m_warnExists->setChecked(m_storedWarnExists.Get());

  // The worker reports its end through this handler, and each export finishes in OnExportFinished.
  m_report.SetFinishedHandler([this] { OnExportFinished(); });

  // The timer fires only once. If the unattended StartExport refuses, the m_errorText it just set
  // becomes the reason the dialog closes with.
  m_unattendedTimer.setSingleShot(true);
  m_unattendedTimer.setInterval(kUnattendedDelayMs);
  connect(&m_unattendedTimer, &QTimer::timeout, this, [this] {
    if (!StartExport()) RefuseUnattended(m_errorText);
  });
  // The stored path, the HTML format and the open-report option are restored only without a
  // command-line report. The format always starts as HTML because no format is stored, and
  // SelectHtml then changes the restored path's extension to match.
  if (!ApplyCommandLine()) {
    m_path->setText(QString::fromStdString(m_storedPath.Get()));
    static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_HTML))->setChecked(true);
    SelectHtml();
    m_openReport->setChecked(m_storedOpenReport.Get());
  }
  if (!m_report.IsReady()) {
    CUserPrompts::Show(this, QMessageBox::Critical, m_report.WorkerFailedText());
    // Refused once the dialog runs: one ended before it is shown would be shown all the same, waiting for the user.
    if (m_unattended) {
      // Stopping the timer keeps StartExport from running against a worker that is not ready.
      m_unattendedTimer.stop();
      // A zero-delay single shot runs only once the event loop is running, so done is reached
      // inside the dialog's own loop.
      QTimer::singleShot(0, this, [this] { RefuseUnattended(m_report.WorkerFailedText()); });
    }
  }
}

// SaveChoices does nothing after done has saved the choices or in an unattended run, so this call
// only covers a dialog that was never closed through done.
CExportDlg::~CExportDlg() { SaveChoices(); }

// Every control is registered in m_controls under its ControlId, which lets GetDlgItem and the
// rest of the program reach it by id.
void CExportDlg::BuildControls() {
  auto* formats = new QGroupBox(QStringLiteral("输出格式"), this);
  auto* formatLayout = new QVBoxLayout(formats);
  auto* formatGroup = new QButtonGroup(this);
  const std::pair<int, const char*> radios[] = {{IDC_RADIO_HTML, "&HTML (超级文本语言)"},
                                                {IDC_RADIO_CSV, "&CSV (逗号分隔值)"},
                                                {IDC_RADIO_XML, "&XML (可扩充语言)"}};
  for (const auto& [id, text] : radios) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), formats);
    formatGroup->addButton(radio, id);
    formatLayout->addWidget(radio);
    m_controls[id] = radio;
    // The init-capture copies the id, because a structured binding cannot be captured directly
    // before C++20. Only a user's click emits clicked, so code that checks a radio must call
    // SelectFormat itself.
    connect(radio, &QRadioButton::clicked, this, [this, id = id] { SelectFormat(id); });
  }
  auto* hint = new QLabel(QStringLiteral("提示：导出报告到 XML 格式以使用导入功能重新载入 (文件菜单)。"), formats);
  hint->setWordWrap(true);
  QPalette hintPalette = hint->palette();
  // The hint is drawn in the palette's Shadow colour so it reads as secondary text.
  hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::Shadow));
  hint->setPalette(hintPalette);
  formatLayout->addWidget(hint);
  m_controls[IDC_HINT] = hint;

  auto* pathBox = new QGroupBox(QStringLiteral("文件路径"), this);
  auto* pathLayout = new QHBoxLayout(pathBox);
  m_path = new QLineEdit(pathBox);
  auto* browse = new QToolButton(pathBox);
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, &CExportDlg::OnBrowse);
  pathLayout->addWidget(m_path, 1);
  pathLayout->addWidget(browse);
  m_controls[IDC_EDIT_PATH] = m_path;

  auto* columnBox = new QGroupBox(QStringLiteral("包含报告列"), this);
  auto* columnLayout = new QGridLayout(columnBox);
  // The boxes fill a two-column grid in kColumns order. For example, the third box (place 2) lands
  // at row 1, column 0, and the eight boxes take four rows.
  int place = 0;
  for (const ColumnInfo& info : kColumns) {
    auto* box = new QCheckBox(QString::fromUtf8(info.text), columnBox);
    columnLayout->addWidget(box, place / 2, place % 2);
    ++place;
    // m_columns holds only the column boxes, which GetColumnChecks and SetColumnChecks walk in
    // kColumns order.
    m_columns[info.id] = box;
    m_controls[info.id] = box;
  }

  auto* optionBox = new QGroupBox(QStringLiteral("选项"), this);
  auto* optionLayout = new QVBoxLayout(optionBox);
  m_openReport = new QCheckBox(QStringLiteral("生成完成后打开报告(&O)"), optionBox);
  m_warnExists = new QCheckBox(QStringLiteral("如果目标文件路径已经存在报警(&W)"), optionBox);
  m_autoClose = new QCheckBox(QStringLiteral("当导出完成后关闭这个窗口(&C)"), optionBox);
  for (QCheckBox* box : {m_openReport, m_warnExists, m_autoClose}) optionLayout->addWidget(box);
  m_controls[IDC_OPEN_REPORT] = m_openReport;
  m_controls[IDC_WARN_EXISTS] = m_warnExists;
  m_controls[IDC_AUTO_CLOSE] = m_autoClose;

  m_export = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("导出(&E)"), this);
  m_export->setDefault(true);
  m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("取消(&C)"), this);
  // Cancel stays disabled until StartExport has started a report.
  m_cancel->setEnabled(false);
  auto* help = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("帮助(&H)"), this);
  auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
  // The button ignores the result, but a refusal leaves its reason in m_errorText.
  connect(m_export, &QPushButton::clicked, this, [this] { StartExport(); });
  connect(m_cancel, &QPushButton::clicked, this, &CExportDlg::OnCancel);
  connect(help, &QPushButton::clicked, this, [] { CHelpManager::GetInstance().ShowContext(kHelpExport); });
  // Close goes through the overridden done, so a running export is asked about before the dialog
  // goes.
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  m_controls[IDC_BUTTON_EXPORT] = m_export;
  m_controls[IDC_BUTTON_CANCEL] = m_cancel;
  m_controls[IDC_BUTTON_HELP] = help;
  m_controls[IDC_BUTTON_CLOSE] = close;

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_export, m_cancel, help, close}) buttons->addWidget(button);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  for (QGroupBox* box : {formats, pathBox, columnBox, optionBox}) left->addWidget(box);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
}

// Returns null for an unregistered id, so the static_casts to QRadioButton in this file rely on
// passing radio ids only.
QWidget* CExportDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// An unattended run needs both the project flag and a report request; without either, the
// constructor restores the stored choices instead. Open-report is forced off, and SelectFormat is
// called explicitly because setChecked emits no clicked.
bool CExportDlg::ApplyCommandLine() {
  if (m_commandLine == nullptr || !m_commandLine->HasProjectFlag()) return false;
  const std::optional<ReportRequest> request = m_commandLine->GetReportRequest();
  if (!request) return false;
  m_unattended = true;
  m_openReport->setChecked(false);
  const int radio = RadioOfFormat(request->format);
  static_cast<QRadioButton*>(GetDlgItem(radio))->setChecked(true);
  m_path->setText(PathToText(request->path));
  SelectFormat(radio);
  // The delay is taken from the command line object, with kUnattendedDelayMs as the value it is
  // given.
  m_unattendedTimer.start(m_commandLine->StepDelayMs(kUnattendedDelayMs));
  return true;
}

// Each ticked box ORs in its column's bit. For example, with only name and size ticked, the mask
// is FileName | Size.
ReportColumnMask CExportDlg::GetColumnChecks() const {
  ReportColumnMask mask = 0;
  for (const ColumnInfo& info : kColumns)
    if (m_columns.at(info.id)->isChecked()) mask |= static_cast<ReportColumnMask>(info.column);
  return mask;
}

void CExportDlg::SetColumnChecks(ReportColumnMask mask) {
  // Every box is set, so a bit missing from the mask unticks its box.
  for (const ColumnInfo& info : kColumns) m_columns.at(info.id)->setChecked(HasReportColumn(mask, info.column));
}

void CExportDlg::SelectHtml() { SelectFormat(IDC_RADIO_HTML); }

void CExportDlg::SelectCsv() { SelectFormat(IDC_RADIO_CSV); }

void CExportDlg::SelectXml() { SelectFormat(IDC_RADIO_XML); }

// Records the default name and filter for OnBrowse, then swaps the path's extension for the
// format's. The edit is rewritten only when the extension really changed, so otherwise the text
// stays as the user typed it.
void CExportDlg::SelectFormat(int radioId) {
  const FormatInfo& format = FormatOfRadio(radioId);
  m_defaultName = QString::fromLatin1(format.defaultName);
  m_filter = QString::fromUtf8(format.filter);
  const std::string path = TextToPath(m_path->text().trimmed());
  const std::string changed = CReportExport::ChangeExtension(path, CReportExport::Extension(format.format));
  if (changed != path) m_path->setText(PathToText(changed));
}

// Three checks run in order: CheckTarget on path and columns, the overwrite question, then the
// format. Each failure sets m_errorText and returns false with nothing started.
bool CExportDlg::StartExport() {
  const QString pathText = m_path->text().trimmed();
  const ReportColumnMask mask = GetColumnChecks();
  if (!m_report.CheckTarget(pathText, mask)) {
    m_errorText = m_report.GetErrorText();
    return false;
  }
  const std::string path = TextToPath(pathText);
  // The overwrite question is skipped in any run started with the project flag, even one without a
  // report request, so no prompt can block a scripted run.
  const bool startedWithProject = m_commandLine != nullptr && m_commandLine->HasProjectFlag();
  if (m_warnExists->isChecked() && !startedWithProject && CFileUtil::FileExists(path)) {
    const auto answer = CUserPrompts::Show(
        this, QMessageBox::Warning, QStringLiteral("导出目标文件路径已经存在，你希望替换它吗？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, QMessageBox::Cancel);
    // No, Cancel and closing the box all count as a refusal; only Yes goes on.
    if (answer != QMessageBox::Yes) {
      m_errorText = QStringLiteral("报告文件已经存在。");
      return false;
    }
  }

  // The checked radio decides the format, not the last SelectFormat call.
  std::optional<EReportFormat> format;
  if (static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_HTML))->isChecked())
    format = EReportFormat::Html;
  else if (static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_CSV))->isChecked())
    format = EReportFormat::Csv;
  else if (static_cast<QRadioButton*>(GetDlgItem(IDC_RADIO_XML))->isChecked())
    format = EReportFormat::Xml;
  if (!format) {
    m_errorText = QStringLiteral("没有选择报告格式。");
    return false;
  }

  // The buttons are swapped before Start so that only Cancel is live while the worker runs. The
  // error is cleared so a started export carries no old reason.
  m_cancel->setEnabled(true);
  m_export->setEnabled(false);
  m_errorText.clear();
  m_report.Start(*format, path, mask);
  return true;
}

// The outcome and error are copied from the worker. The report is opened only when it was written
// and the option is ticked, and an unattended run has that option off.
void CExportDlg::OnExportFinished() {
  m_outcome = m_report.GetOutcome();
  m_errorText = m_report.GetErrorText();
  if (m_outcome == EOutcome::Written && m_openReport->isChecked()) OpenReport();
  m_cancel->setEnabled(false);
  m_export->setEnabled(true);
  emit exportFinished();
  // A close that done deferred while the export stopped wins, with the result it asked for.
  // Otherwise an unattended run or a ticked auto-close accepts. The signal is emitted before
  // either close.
  if (m_closeWhenStopped)
    done(*m_closeWhenStopped);
  else if (m_unattended || m_autoClose->isChecked())
    done(QDialog::Accepted);
}

// Stops and waits only while an export runs. Otherwise it returns the outcome last recorded by
// OnExportFinished or RefuseUnattended, or NotRun.
CExportDlg::EOutcome CExportDlg::Conclude() {
  if (m_report.IsRunning()) {
    m_outcome = m_report.Conclude();
    m_errorText = m_report.GetErrorText();
  }
  return m_outcome;
}

void CExportDlg::OnCancel() {
  // Cancel is disabled at once so it cannot be sent twice. Export comes back only in
  // OnExportFinished.
  m_cancel->setEnabled(false);
  m_report.Cancel();
}

void CExportDlg::OnBrowse() {
  QString start = m_path->text().trimmed();
  // A start path that is a folder gets the format's default name appended; with CSV chosen, an
  // existing folder D:/out becomes D:/out/duplicates.csv. The default suffix is the name's last
  // dot section, csv here.
  if (start.isEmpty() || QFileInfo(start).isDir()) start = QDir(start).filePath(m_defaultName);
  const QString chosen = CUserPrompts::AskSaveFileName(this, QStringLiteral("导出"), start, m_filter,
                                                       m_defaultName.section(QLatin1Char('.'), -1));
  // An empty answer means the chooser was cancelled, and the path stays as it was.
  if (!chosen.isEmpty()) m_path->setText(chosen);
}

void CExportDlg::OpenReport() {
  const QString path = m_path->text().trimmed();
  // Nothing is opened when the edit is empty or the file is not there.
  if (path.isEmpty() || !CFileUtil::FileExists(TextToPath(path))) return;
  CUserPrompts::OpenUrl(this, QUrl::fromLocalFile(path),
                        QStringLiteral("打开报告文件失败；无缺省关联程序，不能启动。"));
}

void CExportDlg::RefuseUnattended(const QString& reason) {
  // Does nothing in an interactive run. An empty reason keeps whatever m_errorText already holds.
  if (!m_unattended) return;
  m_outcome = EOutcome::Failed;
  if (!reason.isEmpty()) m_errorText = reason;
  done(QDialog::Rejected);
}

void CExportDlg::SaveChoices() {
  // An unattended run stores nothing, so a command-line target never replaces the user's stored
  // path. The format is not kept; the path is stored trimmed.
  if (m_unattended || m_choicesSaved) return;
  m_storedOpenReport.Set(m_openReport->isChecked());
  m_storedAutoClose.Set(m_autoClose->isChecked());
  m_storedColumns.Set(GetColumnChecks());
  m_storedWarnExists.Set(m_warnExists->isChecked());
  m_storedPath.Set(TextToPath(m_path->text().trimmed()));
}

bool CExportDlg::AskToStopExport() {
  // No one to answer (the session is ending): the report is stopped unasked, as the end of the program stops it.
  if (CUserPrompts::IsUnattended()) return true;
  return CUserPrompts::Show(this, QMessageBox::Question,
                            QStringLiteral("导出正在进行。要停止导出并关闭这个窗口吗？\n\n"
                                           "停止后不会留下报告文件（原有的同名文件保持不变）；选择“否”则继续导出。"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CExportDlg::done(int result) {
  // A report being written is never dropped unasked: stopped on a yes (the dialog closes when the worker is done
  // with it), else written on with the dialog open.
  if (IsExporting()) {
    // A second close while one already waits for the stop is ignored, and a No leaves the dialog
    // open with the export going on.
    if (m_closeWhenStopped || !AskToStopExport()) return;
    // The question ran its own event loop, so the export is checked again.
    if (IsExporting()) {
      // The result is kept for OnExportFinished, which calls done with it after the cancelled
      // export has ended.
      m_closeWhenStopped = result;
      OnCancel();
      return;
    }
    // The export ended while the question was open, and may have closed the dialog then.
    if (m_choicesSaved) return;
  }
  // Stopping the timer keeps an unattended start from firing after the close.
  m_unattendedTimer.stop();
  SaveChoices();
  // The flag is set after saving so the destructor does not save the choices a second time.
  m_choicesSaved = true;
  QDialog::done(result);
}
