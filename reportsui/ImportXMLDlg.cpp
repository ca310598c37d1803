// The dialog that reads an XML duplicate report back in place of a scan.
#include "reportsui/ImportXMLDlg.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "platform/PathText.h"
#include "reports/DuplicateTypeStats.h"
#include "ui/BusyProgressCtrl.h"
#include "ui/ThreadStartFailure.h"
#include "ui/UserPrompts.h"

namespace {

// How long StartWorker waits for a newly made worker thread to signal that it is idle.
constexpr uint32_t kWorkerReadyMs = 5000;
constexpr int kBusyBlocks = 25;

// Takes the explicit length instead of relying on a terminator, so embedded NUL bytes are kept.
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

// Uses the process-wide list and statistics; the other constructor lets the worker, list and
// statistics be passed in instead.
CImportXMLDlg::CImportXMLDlg(QWidget* parent)
    : CImportXMLDlg(parent, std::make_unique<CXmlImportThread>(), CDupList::GetInstance(),
                    CFileTypeStats::GetInstance()) {}

CImportXMLDlg::CImportXMLDlg(QWidget* parent, std::unique_ptr<CXmlImportThread> worker, CDupList& list,
                             CFileTypeStats& stats)
    : QDialog(parent), m_worker(std::move(worker)), m_list(list), m_stats(stats) {
  // Order matters here. The controls must exist before SetImporting touches them and before
  // StartWorker may show a prompt parented to the dialog. The subscription comes before the worker
  // starts.
  BuildControls();
  CNotifyHub::GetInstance().Subscribe(this, WM_IMPORT_DONE);
  SetImporting(false);
  StartWorker();
  m_pathEdit->setText(Text(m_storedPath.Get()));
}

// Unsubscribes first so no end message reaches a dialog being torn down. An import still running
// is cancelled and waited for, so the worker has stopped before it is destroyed.
CImportXMLDlg::~CImportXMLDlg() {
  CNotifyHub::GetInstance().Unsubscribe(this);
  if (m_importing) CancelAndWait();
  m_worker.reset();
}

void CImportXMLDlg::BuildControls() {
  setWindowTitle("导入重复文件报告");

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  auto* explanation =
      new QLabel("如果你以前导出了一个 XML 格式的重复文件报告，你可以使用这个工具重新导入 XML 文件内容。", this);
  explanation->setWordWrap(true);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(explanation, 1);

  auto* pathBox = new QGroupBox("文件路径", this);
  m_pathEdit = new QLineEdit(pathBox);
  m_browseButton = new QToolButton(pathBox);
  m_browseButton->setText("...");
  auto* pathRow = new QHBoxLayout(pathBox);
  pathRow->addWidget(m_pathEdit, 1);
  pathRow->addWidget(m_browseButton);

  m_busyAnimation = new CBusyProgressCtrl(kBusyBlocks, 0, this);
  m_busyAnimation->setMinimumHeight(16);

  auto* note = new QLabel(
      "注意：载入一个现有的 XML 报告文件将不能恢复工程设置(例如：搜索路径等) 同以前报告的关联。"
      "如果你需要，可以载入分别载入关联的工程文件。",
      this);
  note->setWordWrap(true);
  note->setForegroundRole(QPalette::Dark);

  m_importButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), "导入(&I)", this);
  m_cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), "取消(&C)", this);
  m_helpButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), "帮助(&H)", this);
  m_closeButton = new QPushButton("关闭(&C)", this);
  m_closeButton->setDefault(true);
  // Stays hidden until SetHelpHandler is given a non-empty handler.
  m_helpButton->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_importButton);
  buttons->addWidget(m_cancelButton);
  buttons->addWidget(m_helpButton);
  buttons->addStretch();
  buttons->addWidget(m_closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pathBox);
  layout->addWidget(m_busyAnimation);
  layout->addWidget(note);
  layout->addLayout(buttons);

  connect(m_browseButton, &QToolButton::clicked, this, &CImportXMLDlg::OnBrowse);
  connect(m_importButton, &QPushButton::clicked, this, &CImportXMLDlg::OnImport);
  connect(m_cancelButton, &QPushButton::clicked, this, &CImportXMLDlg::OnCancelImport);
  // m_help may be empty, so it is checked before the call.
  connect(m_helpButton, &QPushButton::clicked, this, [this] {
    if (m_help) m_help();
  });
  // Accepting goes through done, which stores the path.
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void CImportXMLDlg::StartWorker() {
  // A thread the system would not make never becomes ready: there is nothing to wait for. One made before (a try
  // that timed out) is looked at as it is now.
  const bool made = m_worker->CreateThread();
  // When no thread was made, the zero wait only reads the idle event as it stands now.
  m_workerReady = m_worker->IdleEvent().Wait(made ? kWorkerReadyMs : 0);
  if (!m_workerReady)
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QStringLiteral("错误 - 导入线程初始化失败。%1\r\n请报告这个事件给技术支持。")
                           .arg(ThreadStartFailureReason(m_worker->GetThreadError())));
}

void CImportXMLDlg::SetHelpHandler(std::function<void()> handler) {
  m_help = std::move(handler);
  // Passing an empty handler hides the button again.
  m_helpButton->setVisible(static_cast<bool>(m_help));
}

void CImportXMLDlg::OnBrowse() {
  const QString path =
      CUserPrompts::AskOpenFileName(this, QString(), m_pathEdit->text().trimmed(), QStringLiteral("XML 文件 (*.xml)"));
  // A cancelled file prompt returns an empty path, and the field keeps its old text.
  if (!path.isEmpty()) m_pathEdit->setText(path);
}

// While importing, Cancel is the only enabled button and the path is read-only. Stopping also
// rewinds the animation and repaints it, so it is left blank.
void CImportXMLDlg::SetImporting(bool importing) {
  m_importing = importing;
  m_importButton->setEnabled(!importing);
  m_closeButton->setEnabled(!importing);
  m_cancelButton->setEnabled(importing);
  m_pathEdit->setReadOnly(importing);
  m_browseButton->setEnabled(!importing);
  if (importing) {
    m_busyAnimation->Start();
  } else {
    m_busyAnimation->Stop();
    m_busyAnimation->ResetPosition();
    m_busyAnimation->update();
  }
}

void CImportXMLDlg::OnImport() {
  const QString path = m_pathEdit->text().trimmed();
  // An empty path, or a second click while an import runs, is ignored without a message.
  if (path.isEmpty() || m_importing) return;
  // Without its worker an import would never end: the worker is tried again (the system may have a thread to
  // spare by now), and the dialog says so again when there is none.
  if (!m_workerReady) StartWorker();
  if (!m_workerReady) return;
  const std::string rawPath = TextToPath(path);
  switch (m_worker->StartImport(rawPath)) {
    case CXmlImportThread::EStartResult::Started:
      // Kept so FinishImport can name the file in its messages.
      m_importedPath = path;
      SetImporting(true);
      break;
    case CXmlImportThread::EStartResult::Unreadable:
      CUserPrompts::Show(this, QMessageBox::Critical,
                         QString("无法打开文件 %1：%2").arg(path, Text(m_worker->GetStartErrorText())));
      break;
    case CXmlImportThread::EStartResult::ScanRunning:
      CUserPrompts::Show(this, QMessageBox::Warning, "扫描正在进行，不能同时导入报告。");
      break;
    case CXmlImportThread::EStartResult::NoPath:
    // Neither of these shows a message.
    case CXmlImportThread::EStartResult::Busy: break;
  }
}

void CImportXMLDlg::OnCancelImport() {
  if (m_importing) m_worker->Cancel();
}

void CImportXMLDlg::OnHubMessage(const HubMessage& message) {
  // m_importing drops an end message that arrives when this dialog has no import running, for
  // example one already handled by CancelAndWait.
  if (message.Id() == WM_IMPORT_DONE && m_importing) FinishImport(message.JobCancelled(), true);
}

// interactive is false when called from CancelAndWait, and then no message box is shown. When
// CommitImport fails, nothing is added to the results.
void CImportXMLDlg::FinishImport(bool cancelled, bool interactive) {
  SetImporting(false);
  const XmlImportOutcome outcome = m_worker->GetLastOutcome();
  if (!m_worker->CommitImport()) {
    // Not a report (or cancelled before its first element): the results stay as they were.
    if (outcome.status != EImportStatus::Failed || !interactive) return;
    if (outcome.parserUnavailable) {
      // Nothing of the file was read: the program's own fault is all there is to tell.
      CUserPrompts::Show(this, QMessageBox::Critical, Text(outcome.userErrorText));
      return;
    }
    QString text = "错误：所选文件不是重复文件报告，没有导入任何内容。原来的结果保持不变。";
    if (!outcome.userErrorText.empty()) text += "\n\n" + m_importedPath + "\n" + Text(outcome.userErrorText);
    CUserPrompts::Show(this, QMessageBox::Critical, text);
    return;
  }
  // A cancel that came after the report was read to its end changes nothing.
  EScanOutcome result = EScanOutcome::Completed;
  // Worked cases: status Failed gives Failed whatever cancelled says; status Cancelled gives
  // Cancelled; status Completed with cancelled true stays Completed.
  if (outcome.status == EImportStatus::Failed)
    result = EScanOutcome::Failed;
  else if (outcome.status == EImportStatus::Cancelled || (cancelled && outcome.status != EImportStatus::Completed))
    result = EScanOutcome::Cancelled;
  // The groups kept, whole or in part, are the results: the statistics count them as duplicates.
  AddDuplicatesToFileTypeStats(m_list, m_stats);
  // The end is broadcast for every committed import, whether it completed, was cancelled or
  // failed.
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Import, result));
  if (result == EScanOutcome::Failed && interactive) {
    QString text = "错误：导入处理失败。";
    if (!outcome.userErrorText.empty()) text += "\n\n" + m_importedPath + "\n" + Text(outcome.userErrorText);
    // The kept-groups sentence is added only when at least one complete group was read before the
    // error.
    if (outcome.groupCount > 0)
      text += QString("\n\n出错之前读入的 %1 个完整的重复文件组保留在结果中。").arg(outcome.groupCount);
    CUserPrompts::Show(this, QMessageBox::Critical, text);
  }
}

// Only the done subscription is removed. The caller must subscribe again if the dialog goes on
// living, as reject does. The wait has no time limit, so this blocks until the worker is idle.
void CImportXMLDlg::CancelAndWait() {
  // The worker's own end message is dropped; its end is handled here once the worker has stopped.
  CNotifyHub::GetInstance().UnsubscribeOne(this, WM_IMPORT_DONE);
  m_worker->Cancel();
  m_worker->IdleEvent().Wait(INFINITE);
  FinishImport(true, false);
}

void CImportXMLDlg::reject() {
  if (m_importing) {
    // Escape or a reject during an import cancels it and waits. Subscribing again lets a later
    // import's end message be heard if the dialog is shown again.
    CancelAndWait();
    CNotifyHub::GetInstance().Subscribe(this, WM_IMPORT_DONE);
  }
  QDialog::reject();
}

// Runs for both accept and reject. Only a non-empty trimmed path is stored, so an emptied field
// keeps the path stored before.
void CImportXMLDlg::done(int result) {
  const QString path = m_pathEdit->text().trimmed();
  if (!path.isEmpty()) m_storedPath.Set(path.toStdString());
  QDialog::done(result);
}

void CImportXMLDlg::closeEvent(QCloseEvent* event) {
  // The window cannot be closed while an import runs; Cancel must end it first.
  if (m_importing) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
