// The worker that writes one report per start signal and announces the end with WM_EXPORT_DONE.
#pragma once

#include <memory>
#include <mutex>

#include "engine/WinThreadEx.h"
#include "reports/ReportExporter.h"

/**
 * Runs the stored exporter each time work is started and broadcasts WM_EXPORT_DONE through the hub:
 * whether the job was cancelled, and 1 as its result when the report was written (Run's result).
 * The thread shares the exporter with its owner, so the exporter outlives the job whoever lets go
 * of it first. A cancel that comes after the report is complete is refused and changes nothing.
 */
class CExportThread : public CWinThreadEx {
 public:
  explicit CExportThread(CNotifyHub& hub = CNotifyHub::GetInstance());
  ~CExportThread() override;

  /** Stores the exporter for the next job; false (and nothing stored) for none. */
  bool SetExporter(std::shared_ptr<CReportExporter> exporter);
  /** The stored exporter (null before the first SetExporter). */
  std::shared_ptr<CReportExporter> GetExporter() const;
  /**
   * Cancels the stored exporter's run and the job; answers false when the exporter's report is
   * already complete (the job then ends as not cancelled) or the job cannot be cancelled now.
   */
  bool Cancel() override;

 protected:
  int64_t RunJob() override;
  uint32_t DoneMessageId() const override { return WM_EXPORT_DONE; }

 private:
  mutable std::mutex m_mutex;  // guards the exporter pointer
  std::shared_ptr<CReportExporter> m_exporter;
};
