// One report of the duplicates written on its own worker: the checks before it, the writer, and how it ended.
#include "app/ReportExport.h"

#include "engine/NotifyHub.h"
#include "platform/PathParts.h"
#include "platform/PathText.h"
#include "platform/WriteTarget.h"
#include "reports/CsvReportExporter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"
#include "ui/ThreadStartFailure.h"
#include "ui/UserPrompts.h"

namespace {

// Any format other than Csv or Xml gets the HTML writer, which matches Extension's fallback to
// "html". The target and columns are set here, so Start and WriteHere configure the writer the
// same way.
std::shared_ptr<CReportExporter> MakeExporter(EReportFormat format, const std::string& path, ReportColumnMask mask) {
  std::shared_ptr<CReportExporter> exporter;
  if (format == EReportFormat::Csv)
    exporter = std::make_shared<CCsvReportExporter>();
  else if (format == EReportFormat::Xml)
    exporter = std::make_shared<CXmlReportExporter>();
  else
    exporter = std::make_shared<CHtmlReportExporter>();
  exporter->SetTargetPath(path);
  exporter->SetColumnMask(mask);
  return exporter;
}

}  // namespace

// Html breaks out of the switch and shares the final return, so a value outside the three named
// ones also gives "html".
const char* CReportExport::Extension(EReportFormat format) {
  switch (format) {
    case EReportFormat::Csv: return "csv";
    case EReportFormat::Xml: return "xml";
    case EReportFormat::Html: break;
  }
  return "html";
}

std::string CReportExport::ChangeExtension(const std::string& path, const std::string& extension) {
  // Only a path that starts with a single "/" can change. An empty, relative or "//"-prefixed path
  // comes back exactly as given.
  if (path.empty() || path[0] != '/' || path.rfind("//", 0) == 0) return path;
  const CPathParts parts(path);
  // A path whose folder part or file-name part is empty also comes back unchanged.
  if (parts.GetDir().empty() || parts.GetFileName().empty()) return path;
  // A path that names what cannot take a report (a device, a FIFO, a folder, a link that may not be followed)
  // stays as it is, to be refused as it stands: with the extension it would name a new file beside that.
  if (CheckWriteTarget(path).error != 0) return path;
  // The new path joins the drive, folder and file name, then a dot and the new extension.
  return parts.GetDrive() + parts.GetDir() + parts.GetFileName() + "." + extension;
}

QString CReportExport::CommandLineTarget(const ReportRequest& request) {
  // The text is trimmed both before and after the extension change. Blanks around the argument
  // therefore never reach the target, even when ChangeExtension returns the path unchanged.
  const std::string path = TextToPath(PathToText(request.path).trimmed());
  return PathToText(ChangeExtension(path, Extension(request.format))).trimmed();
}

QString CReportExport::WorkerFailedText() const {
  return QStringLiteral("错误 - 导出线程初始化失败。%1\r\n请报告这个事件给技术支持。")
      .arg(ThreadStartFailureReason(m_thread.GetThreadError()));
}

CReportExport::CReportExport(QWidget* messageParent) : m_messageParent(messageParent) {
  // m_ready is true only when the thread was made and its idle event came within kThreadReadyMs
  // (5000 ms). A failed CreateThread skips the wait. The hub subscription is made in either case.
  m_ready = m_thread.CreateThread() && m_thread.IdleEvent().Wait(kThreadReadyMs);
  CNotifyHub::GetInstance().Subscribe(this, WM_EXPORT_DONE);
}

CReportExport::~CReportExport() {
  // Unsubscribing first keeps end messages away from an object being destroyed. Cancel is needed
  // only while a report is in flight. Stop then waits for the worker.
  CNotifyHub::GetInstance().Unsubscribe(this);
  if (m_exporter) m_thread.Cancel();
  m_thread.Stop();
}

bool CReportExport::CheckTarget(const QString& pathText, ReportColumnMask mask) {
  // The checks run in a fixed order: empty path, then no columns, then the write target. A path of
  // only blanks counts as empty, and that case sets the error text without showing a box.
  const QString trimmed = pathText.trimmed();
  if (trimmed.isEmpty()) {
    m_errorText = QStringLiteral("没有给出报告文件。");
    return false;
  }
  if (mask == 0) {
    m_errorText = QStringLiteral("你必须启用最少一个导出报告列。");
    CUserPrompts::Show(m_messageParent, QMessageBox::Critical, m_errorText);
    return false;
  }
  // A folder, FIFO, socket or device cannot take the report; the writer would refuse it too, but the
  // user learns it now rather than after being asked whether to replace it.
  if (const CWriteTarget target = CheckWriteTarget(TextToPath(trimmed)); target.error != 0) {
    m_errorText = QStringLiteral("导出报告失败：%1: %2").arg(trimmed, QString::fromStdString(target.reason));
    CUserPrompts::Show(m_messageParent, QMessageBox::Critical, m_errorText);
    return false;
  }
  return true;
}

void CReportExport::Start(EReportFormat format, const std::string& path, ReportColumnMask mask) {
  std::shared_ptr<CReportExporter> exporter = MakeExporter(format, path, mask);
  // m_exporter is set before the worker starts, so IsRunning is true and OnHubMessage accepts the
  // end. Clearing the error text drops any reason left from an earlier report.
  m_exporter = exporter;
  m_errorText.clear();
  m_thread.SetExporter(exporter);
  m_thread.StartWork();
}

CReportExport::EOutcome CReportExport::WriteHere(EReportFormat format, const std::string& path, ReportColumnMask mask) {
  // WriteHere never sets m_exporter. IsRunning stays false, and OnHubMessage and Conclude ignore
  // this run.
  const std::shared_ptr<CReportExporter> exporter = MakeExporter(format, path, mask);
  m_errorText.clear();
  exporter->Run();
  if (RecordOutcome(*exporter) == EOutcome::Failed)
    CUserPrompts::Show(m_messageParent, QMessageBox::Critical, m_errorText);
  return m_outcome;
}

void CReportExport::Cancel() { m_thread.Cancel(); }

CReportExport::EOutcome CReportExport::Conclude() {
  // With no report in flight, Conclude returns the last recorded outcome unchanged; that is NotRun
  // before any report. Taking the exporter out first makes a later end message return early, so
  // the outcome is recorded only once.
  if (!m_exporter) return m_outcome;
  const std::shared_ptr<CReportExporter> exporter = std::move(m_exporter);
  m_exporter.reset();
  // Cancel comes before Stop so a report still running gives up instead of finishing. A report
  // already complete keeps Done and is recorded as Written.
  m_thread.Cancel();
  m_thread.Stop();
  return RecordOutcome(*exporter);
}

CReportExport::EOutcome CReportExport::RecordOutcome(const CReportExporter& exporter) {
  // NotRun is counted as cancelled, so a report stopped before its writer began does not read as a
  // failure. Written keeps the error text that Start or WriteHere cleared.
  switch (exporter.GetOutcome()) {
    case ExportOutcome::Done:
      m_outcome = EOutcome::Written;
      break;
    case ExportOutcome::Failed:
      m_outcome = EOutcome::Failed;
      m_errorText = QStringLiteral("导出报告失败：%1").arg(QString::fromStdString(exporter.GetErrorText()));
      break;
    case ExportOutcome::Cancelled:
    case ExportOutcome::NotRun:
      m_outcome = EOutcome::Cancelled;
      m_errorText = QStringLiteral("导出已取消。");
      break;
  }
  return m_outcome;
}

void CReportExport::OnHubMessage(const HubMessage& message) {
  // A message with another id is dropped. So is one that arrives with no report in flight, such as
  // after Conclude.
  if (message.Id() != WM_EXPORT_DONE || !m_exporter) return;
  const std::shared_ptr<CReportExporter> exporter = std::move(m_exporter);
  m_exporter.reset();
  // A nonzero job result counts as written whatever the writer says. Otherwise a cancellation,
  // from the message or the writer, wins over failure. Only a failure shows a box.
  if (message.JobResult() != 0) {
    m_outcome = EOutcome::Written;
  } else if (message.JobCancelled() || exporter->GetOutcome() == ExportOutcome::Cancelled) {
    m_outcome = EOutcome::Cancelled;
    m_errorText = QStringLiteral("导出已取消。");
  } else {
    m_outcome = EOutcome::Failed;
    m_errorText = QStringLiteral("导出报告失败：%1").arg(QString::fromStdString(exporter->GetErrorText()));
    CUserPrompts::Show(m_messageParent, QMessageBox::Critical, m_errorText);
  }
  // The handler runs after the outcome and error text are set, and after m_exporter is cleared, so
  // it can read both and sees IsRunning false.
  if (m_finished) m_finished();
}
