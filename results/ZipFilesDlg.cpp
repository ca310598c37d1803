// The modal dialog that zips the marked files on its worker thread and shows the progress.
#include "results/ZipFilesDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/NotifyHub.h"
#include "platform/PathText.h"
#include "ui/ThreadStartFailure.h"
#include "ui/UserPrompts.h"

// The files are copied because the worker only receives them later in showEvent. m_busy with range
// 0..0 is an indeterminate bar, while m_progress counts one step per reported file.
CZipFilesDlg::CZipFilesDlg(std::string zipPath, const std::vector<CMarkedFile>& files, bool deleteSources,
                           bool replaceExisting, QWidget* parent)
    : QDialog(parent),
      m_currentFile(new QLineEdit(this)),
      m_progress(new QProgressBar(this)),
      m_busy(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_zipPath(std::move(zipPath)),
      m_files(files),
      m_deleteSources(deleteSources),
      m_replaceExisting(replaceExisting) {
  setWindowTitle(QStringLiteral("正在压缩文件"));
  setModal(true);
  m_currentFile->setReadOnly(true);
  m_progress->setRange(0, static_cast<int>(files.size()));
  m_progress->setValue(0);
  m_busy->setRange(0, 0);
  m_busy->setTextVisible(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("当前文件："), m_currentFile);
  form->addRow(QStringLiteral("整体进度："), m_progress);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_busy, 1);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(520, sizeHint().height());
  connect(m_cancel, &QPushButton::clicked, this, &CZipFilesDlg::OnCancel);
}

// Unsubscribes first so that no hub message reaches a dialog being destroyed; EndJob waits only
// when a job was handed over and has not finished.
CZipFilesDlg::~CZipFilesDlg() {
  CNotifyHub::GetInstance().Unsubscribe(this);
  EndJob();
  StopThread();
}

// Runs at most once, and only after showEvent handed over the job; it cancels the worker and
// blocks until it is idle, so the outcome read afterwards is final.
void CZipFilesDlg::EndJob() {
  if (m_finished || !m_jobHandedOver) return;
  m_finished = true;
  // Out of the hub first: the worker must not wait for this thread to handle its messages.
  CNotifyHub::GetInstance().Unsubscribe(this);
  m_thread.Cancel();
  m_thread.IdleEvent().Wait(INFINITE);
  m_outcome = m_thread.GetOutcome();
}

void CZipFilesDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  // If the thread cannot start, the error is shown, the outcome is marked cancelled, and the
  // dialog rejects itself on a zero-delay timer.
  if (!StartThread()) {
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QStringLiteral("错误 - zip 线程初始化失败，%1\r\n请报告这个事件给技术支持。")
                           .arg(ThreadStartFailureReason(m_thread.GetThreadError())));
    m_outcome.cancelled = true;
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return;
  }
  // Subscribes before starting the work so that no early message is missed; m_jobHandedOver, which
  // EndJob checks, is set only after StartWork.
  CNotifyHub& hub = CNotifyHub::GetInstance();
  hub.Subscribe(this, WM_ZIP_ADDING_FILE);
  hub.Subscribe(this, WM_ZIP_DONE);
  m_thread.SetJob(m_zipPath, m_files, m_deleteSources, m_replaceExisting);
  m_thread.StartWork();
  m_jobHandedOver = true;
}

bool CZipFilesDlg::StartThread() {
  // A thread the system would not make never becomes ready: there is nothing to wait for.
  return m_thread.CreateThread() && m_thread.IdleEvent().Wait(kThreadStartTimeoutMs);
}

void CZipFilesDlg::StopThread() { m_thread.Stop(); }

void CZipFilesDlg::OnCancel() { m_thread.Cancel(); }

// While the work runs, Escape or closing the window only asks the worker to cancel; the dialog
// closes when WM_ZIP_DONE arrives.
void CZipFilesDlg::reject() {
  if (m_finished) {
    QDialog::reject();
    return;
  }
  OnCancel();
}

QString CZipFilesDlg::CurrentFileText() const { return m_currentFile->text(); }

int CZipFilesDlg::ProgressValue() const { return m_progress->value(); }

void CZipFilesDlg::OnHubMessage(const HubMessage& message) {
  if (m_finished) return;
  if (message.Id() == WM_ZIP_ADDING_FILE) OnZipAddingFile(message);
  if (message.Id() == WM_ZIP_DONE) OnZipDone(message);
}

// Each message advances the bar by one, so it reaches files.size() when every file has been
// reported.
void CZipFilesDlg::OnZipAddingFile(const HubMessage& message) {
  m_currentFile->setText(PathToText(message.Path()));
  m_progress->setValue(m_progress->value() + 1);
}

// The result follows the message's cancelled flag: Rejected for a cancelled job, Accepted
// otherwise.
void CZipFilesDlg::OnZipDone(const HubMessage& message) {
  m_finished = true;
  m_outcome = m_thread.GetOutcome();
  CNotifyHub::GetInstance().Unsubscribe(this);
  done(message.JobCancelled() ? QDialog::Rejected : QDialog::Accepted);
}
