// The worker thread of the ZIP dialog: one ZIP job per start, reported through the hub.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/WinThreadEx.h"
#include "fileops/MarkedFile.h"
#include "fileops/ZipArchiveJob.h"

/**
 * Runs CZipArchiveJob on its own thread. Before each file it broadcasts WM_ZIP_ADDING_FILE (the file's
 * index and path) and waits for it to be handled; at the end the base broadcasts WM_ZIP_DONE (whether the
 * job was cancelled, and the outcome's result code). Once the archive is checked and about to take its name the job can
 * no longer be cancelled, so a cancel never interrupts the deletions.
 */
class CZipThread : public CWinThreadEx {
 public:
  explicit CZipThread(CNotifyHub& hub = CNotifyHub::GetInstance());
  ~CZipThread() override;

  /** Copies the job into the thread; call while the thread waits, then StartWork. */
  void SetJob(const std::string& zipPath, const std::vector<CMarkedFile>& files, bool deleteSources,
              bool replaceExisting);
  /** The outcome of the last job (read after WM_ZIP_DONE). */
  CZipJobOutcome GetOutcome() const;

 protected:
  int64_t RunJob() override;
  uint32_t DoneMessageId() const override;
  int64_t OnJobOutOfMemory() override;

 private:
  CNotifyHub& m_hub;
  mutable std::mutex m_mutex;
  std::string m_zipPath;
  std::vector<CMarkedFile> m_files;
  bool m_deleteSources = false;
  bool m_replaceExisting = false;
  CZipJobOutcome m_outcome;
};
