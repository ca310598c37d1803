// The scan and report of a run that ends by itself, carried out without a window.
#include "app/UnattendedScan.h"

#include <QEventLoop>
#include <QTimer>
#include <new>
#include <utility>

#include "app/CommandLineSteps.h"
#include "app/ReportExport.h"
#include "app/ScanEndWatchdog.h"
#include "app/UnattendedRun.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "engine/ScanErrorLog.h"
#include "platform/PathText.h"
#include "platform/Preference.h"
#include "reports/ReportColumnMask.h"
#include "ui/UserPrompts.h"

CUnattendedScan::CUnattendedScan(CUnattendedRun& run, std::function<void(int status)> quit)
    : m_run(run), m_quit(std::move(quit)) {
  m_watchdog = new CScanEndWatchdog({[] {
                                       CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
                                       return !scan.IsScanning() && scan.IdleEvent().IsSet();
                                     },
                                     [this] { return m_awaitingScanEnd; }, [] {},
                                     [this] { OnScanFinished(CFolderEnumThread::GetInstance().GetLastOutcome()); }},
                                    this);
  CNotifyHub::GetInstance().Subscribe(this, WM_OPERATION_STARTED);
  CNotifyHub::GetInstance().Subscribe(this, WM_OPERATION_FINISHED);
}

CUnattendedScan::~CUnattendedScan() { CNotifyHub::GetInstance().Unsubscribe(this); }

void CUnattendedScan::Start() {
  if (TellReportTargetRefused(m_run)) {
    End();
    return;
  }
  if (CFolderEnumThread::GetInstance().StartScan()) return;
  if (TellScanRefused(nullptr, &m_run)) End();
}

void CUnattendedScan::OnHubMessage(const HubMessage& message) {
  if (message.Operation() != EOperation::Scan) return;
  if (message.Id() == WM_OPERATION_STARTED) {
    m_awaitingScanEnd = true;
    m_watchdog->Arm();
  } else if (message.Id() == WM_OPERATION_FINISHED) {
    OnScanFinished(message.Outcome());
  }
}

// The end of the scan comes once: from the hub, or from the watchdog when the hub's never came.
void CUnattendedScan::OnScanFinished(EScanOutcome outcome) {
  if (!m_awaitingScanEnd) return;
  m_awaitingScanEnd = false;
  m_watchdog->Disarm();
  m_lastOutcome = outcome;
  if (outcome == EScanOutcome::Completed) m_run.SetScanCompleted();
  if (!CScanErrorLog::GetInstance().IsEmpty()) WriteScanEventsToStandardError();
  QTimer::singleShot(0, this, &CUnattendedScan::RunActions);
}

void CUnattendedScan::RunActions() {
  if (!m_run.HasProjectFlag()) return;
  try {
    // Nobody reads the reason but on standard error, where the report's own message has put it.
    RunActionsAfterScan(m_run, m_lastOutcome, [this](QString&) { return WriteReport(); });
  } catch (const std::bad_alloc&) {
    // The export, stopped on the way out, took its temporary file with it.
    m_run.SetExitStatus(m_lastOutcome == EScanOutcome::Completed ? EExitStatus::ReportNotWritten
                                                                 : EExitStatus::ScanFailed);
    TellOutOfMemory();
  }
  End();
}

void CUnattendedScan::TellOutOfMemory() noexcept {
  try {
    CUserPrompts::WriteToStandardError(QStringLiteral("内存不足，报告没有写出。"));
  } catch (const std::bad_alloc&) {
    // The exit status says it alone.
  }
}

// The report as the export dialog writes it for the command line: the format and file the options give (the
// file's extension made the format's), the columns the dialog keeps; an existing file is replaced.
bool CUnattendedScan::WriteReport() {
  const std::optional<ReportRequest> request = m_run.GetReportRequest();
  CReportExport report;
  // A worker the system would not make (its limit on processes) leaves the report to this thread, on which nothing
  // waits in a run without a window, as the scan's loops are left to the scan's thread.
  const bool writeHere = !report.IsReady() && report.HasNoThread();
  if (!report.IsReady() && !writeHere) {
    CUserPrompts::Show(nullptr, QMessageBox::Critical, report.WorkerFailedText());
    return false;
  }
  const QString pathText = CReportExport::CommandLineTarget(*request);
  const ReportColumnMask columns = CPreference<ReportColumnMask>(CReportExport::kExportCols, kAllReportColumns).Get();
  if (!report.CheckTarget(pathText, columns)) return false;
  if (writeHere)
    return report.WriteHere(request->format, TextToPath(pathText), columns) == CReportExport::EOutcome::Written;
  QEventLoop untilWritten;
  report.SetFinishedHandler([&untilWritten] { untilWritten.quit(); });
  report.Start(request->format, TextToPath(pathText), columns);
  untilWritten.exec();
  return report.Conclude() == CReportExport::EOutcome::Written;
}

void CUnattendedScan::End() {
  m_run.ClearProjectFlag();
  m_quit(static_cast<int>(m_run.GetExitStatus()));
}
