// The steps of a run started with a project around its first scan, the same with a window and without one.
#include "app/CommandLineSteps.h"

#include <vector>

#include "app/ReportExport.h"
#include "app/ScanEventText.h"
#include "app/UnattendedRun.h"
#include "engine/FolderEnumThread.h"
#include "engine/ScanErrorLog.h"
#include "platform/PathText.h"
#include "reports/ReportFile.h"
#include "ui/UserPrompts.h"

namespace {

// At most this many events are written one per line; any beyond them are summed up in one closing
// line with their count, so 25 events give 20 lines and a line counting 5.
constexpr size_t kEventLinesShown = 20;

}  // namespace

void WriteScanEventsToStandardError() {
  const std::vector<CScanErrorEntry> entries = CScanErrorLog::GetInstance().Entries();
  for (size_t i = 0; i < entries.size() && i < kEventLinesShown; ++i)
    CUserPrompts::WriteToStandardError(QString::fromStdString(CScanEventText::EventText(entries[i])));
  if (entries.size() > kEventLinesShown)
    CUserPrompts::WriteToStandardError(QStringLiteral("另有 %1 个扫描事件").arg(entries.size() - kEventLinesShown));
}

// The message box is shown for every run. Only an unattended run started with a project also gets
// the refusal reason on standard error and the scan-failed exit status, and its true answer tells
// the caller to end the run's actions there.
bool TellScanRefused(QWidget* parent, CUnattendedRun* run) {
  CUserPrompts::Show(parent, QMessageBox::Critical, QStringLiteral("扫描初始化进程失败。请检查工程设置是否正确。"));
  if (run == nullptr || !run->HasProjectFlag() || !run->IsUnattended()) return false;
  CUserPrompts::WriteToStandardError(QString::fromStdString(CFolderEnumThread::GetInstance().GetRefusalReason()));
  run->SetExitStatus(EExitStatus::ScanFailed);
  return true;
}

bool TellReportTargetRefused(CUnattendedRun& run) {
  if (!run.HasProjectFlag()) return false;
  // A failure recorded before answers true at once without probing again, so a second check
  // neither writes the messages twice nor replaces the reason.
  if (!run.GetReportFailure().empty()) return true;
  const std::optional<ReportRequest> request = run.GetReportRequest();
  if (!request) return false;
  // An empty refusal from the probe means the target can be written, and the run goes on to its
  // scan.
  const std::string refusal = CReportFile::ProbeTarget(TextToPath(CReportExport::CommandLineTarget(*request)));
  if (refusal.empty()) return false;
  const QString failure = QStringLiteral("导出报告失败：%1").arg(QString::fromStdString(refusal));
  CUserPrompts::WriteToStandardError(failure);
  CUserPrompts::WriteToStandardError(QStringLiteral("报告没有写出。"));
  run.SetReportFailure(failure.toStdString());
  return true;
}

void RunActionsAfterScan(CUnattendedRun& run, EScanOutcome outcome, const std::function<bool(QString&)>& writeReport) {
  if (outcome != EScanOutcome::Completed) {
    // A failure whose reason never found room in the scan's events is told by the fixed reason standing in.
    const char* unlogged = CFolderEnumThread::GetInstance().GetUnloggedFailureReason();
    if (outcome == EScanOutcome::Failed && unlogged != nullptr)
      CUserPrompts::WriteToStandardError(QString::fromUtf8(unlogged));
    CUserPrompts::WriteToStandardError(
        outcome == EScanOutcome::Cancelled ? QStringLiteral("扫描被取消。")
        : outcome == EScanOutcome::NothingScanned
            ? QStringLiteral("没有扫描任何文件夹：") +
                  QString::fromStdString(CFolderEnumThread::GetInstance().GetNothingScannedReason())
            : QStringLiteral("扫描失败。"));
    // Every outcome other than Completed ends here, Cancelled and NothingScanned included, so none
    // of them writes a report.
    run.SetExitStatus(EExitStatus::ScanFailed);
  } else if (run.GetReportRequest() && run.GetReportFailure().empty()) {
    QString failure;
    // A written report leaves the exit status alone; on false, `failure` holds the reason the
    // writer filled in, and it is recorded with the report's failure.
    if (writeReport(failure)) return;
    CUserPrompts::WriteToStandardError(QStringLiteral("报告没有写出。"));
    run.SetReportFailure(failure.toStdString());
  }
}
