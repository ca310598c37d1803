// One report of the duplicates written on its own worker: the checks before it, the writer, and how it ended.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/UnattendedRun.h"
#include "engine/IHubReceiver.h"
#include "reports/ExportThread.h"
#include "reports/ReportColumnMask.h"

class CReportExporter;
class QWidget;

/**
 * Writes reports of the duplicate list, one at a time, on a worker of its own, and hears of each
 * report's end through the hub. It makes no window: the export dialog drives it, and so does a run
 * that ends by itself, which has no dialog. What goes wrong is told through the prompts.
 */
class CReportExport : public IHubReceiver {
 public:
  /** How the last report ended. */
  enum class EOutcome { NotRun, Written, Failed, Cancelled };
  /** How long the worker may take to report ready. */
  static constexpr uint32_t kThreadReadyMs = 5000;
  /** The settings value of the columns the export dialog keeps; a report written without it has them too. */
  static constexpr const char* kExportCols = "ExportCols";

  /** The file extension of a format, without the dot. */
  static const char* Extension(EReportFormat format);
  /**
   * The path with its extension replaced by `extension` (without the dot), when the path is absolute
   * and names a file in a folder; any other path comes back as it is, and so does a path that names
   * something a report cannot be written to (CheckWriteTarget refuses it: a device, FIFO or folder).
   */
  static std::string ChangeExtension(const std::string& path, const std::string& extension);
  /** The target of a report asked for on the command line: its path, trimmed, with the format's extension. */
  static QString CommandLineTarget(const ReportRequest& request);
  /** What is said when the worker did not start, with why (the system's reason when it would not make the thread). */
  QString WorkerFailedText() const;

  /** Starts the worker; `messageParent` (may be null) owns the message boxes. */
  explicit CReportExport(QWidget* messageParent = nullptr);
  /** Cancels a running report and waits for the worker. */
  ~CReportExport() override;
  CReportExport(const CReportExport&) = delete;
  CReportExport& operator=(const CReportExport&) = delete;

  /** True when the worker reported ready in time. */
  bool IsReady() const { return m_ready; }
  /** True when the system would not make the worker's thread (its limit on processes, no memory for a stack). */
  bool HasNoThread() const { return m_thread.GetThreadError() != 0; }
  /**
   * True when a report with `mask` can go to `pathText` (trimmed): a path is given, a column is chosen and
   * the path can take a file. Otherwise the reason is the error text, shown to the user when it is about
   * the columns or the target.
   */
  bool CheckTarget(const QString& pathText, ReportColumnMask mask);
  /** Starts writing a report in `format` to `path`; the end comes through the hub. */
  void Start(EReportFormat format, const std::string& path, ReportColumnMask mask);
  /**
   * Writes a report in `format` to `path` on the calling thread, to its end, and answers how it ended: for a run in
   * which nothing waits on that thread (no window) and the worker's thread could not be made. A failure is told as
   * a report's on the worker is; no hub message and no finished handler follow.
   */
  EOutcome WriteHere(EReportFormat format, const std::string& path, ReportColumnMask mask);
  /** Asks the running report to stop. */
  void Cancel();
  /** True while a report is being written. */
  bool IsRunning() const { return m_exporter != nullptr; }
  EOutcome GetOutcome() const { return m_outcome; }
  /**
   * The outcome of the last report once its worker is done with it, for an owner whose event loop has ended (a
   * signal) and so never hears that end: a report still running is stopped and waited for. One already complete
   * when the stop came is in place, and its outcome says so.
   */
  EOutcome Conclude();
  /** Why the last report was not written or not started; empty otherwise. */
  const QString& GetErrorText() const { return m_errorText; }
  /** Called once each report has ended, after its outcome is recorded. */
  void SetFinishedHandler(std::function<void()> handler) { m_finished = std::move(handler); }

  void OnHubMessage(const HubMessage& message) override;

 private:
  /** Records how `exporter`'s run ended as the outcome, with its error text. */
  EOutcome RecordOutcome(const CReportExporter& exporter);

  QWidget* m_messageParent;
  CExportThread m_thread;
  bool m_ready = false;
  std::shared_ptr<CReportExporter> m_exporter;
  EOutcome m_outcome = EOutcome::NotRun;
  QString m_errorText;
  std::function<void()> m_finished;
};
