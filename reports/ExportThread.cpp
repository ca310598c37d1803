// The export worker's job and its cancel.
#include "reports/ExportThread.h"

// The hub passed in receives the WM_EXPORT_DONE broadcast at the end of each job; the default is
// the process-wide instance.
CExportThread::CExportThread(CNotifyHub& hub) : CWinThreadEx(hub) {}

CExportThread::~CExportThread() { Stop(); }

bool CExportThread::SetExporter(std::shared_ptr<CReportExporter> exporter) {
  if (!exporter) return false;
  std::lock_guard lock(m_mutex);
  m_exporter = std::move(exporter);
  return true;
}

std::shared_ptr<CReportExporter> CExportThread::GetExporter() const {
  std::lock_guard lock(m_mutex);
  return m_exporter;
}

bool CExportThread::Cancel() {
  // The exporter is asked first. If it refuses because its report is already sealed, the thread's
  // job is not cancelled either, so it ends as written.
  const std::shared_ptr<CReportExporter> exporter = GetExporter();
  if (exporter && !exporter->Cancel()) return false;
  return CWinThreadEx::Cancel();
}

int64_t CExportThread::RunJob() {
  const std::shared_ptr<CReportExporter> exporter = GetExporter();
  if (!exporter) return 0;
  // A cancel already recorded on the thread's token before this job picked up the exporter is
  // passed on, so Run returns at once with a Cancelled outcome and the job's result is 0.
  if (CancelToken().IsCancelled()) exporter->Cancel();
  return exporter->Run() ? 1 : 0;
}
