// The modal dialog that zips the marked files on its worker thread and shows the progress.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "engine/IHubReceiver.h"
#include "fileops/MarkedFile.h"
#include "fileops/ZipThread.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

/**
 * "正在压缩文件": the current file, the overall progress (one step per file), a busy bar and Cancel. The
 * dialog starts its `CZipThread` when it is first shown, hands it the job and ends on WM_ZIP_DONE: Accepted
 * when the job was not cancelled, Rejected when it was (or when the thread could not start). Cancel and
 * Esc only ask the thread to stop; the dialog stays open until the thread is done.
 */
class CZipFilesDlg : public QDialog, public IHubReceiver {
  Q_OBJECT

 public:
  /** How long the dialog waits for its thread to be ready. */
  static constexpr int kThreadStartTimeoutMs = 5000;

  CZipFilesDlg(std::string zipPath, const std::vector<CMarkedFile>& files, bool deleteSources,
               bool replaceExisting = false, QWidget* parent = nullptr);
  /** Leaves the hub, ends a job still running (see EndJob) and stops the thread. */
  ~CZipFilesDlg() override;

  /**
   * Makes sure the job has ended. One still running, because the dialog's loop ended without it (the
   * program is ending), is cancelled and awaited: its partial archive is removed before this returns.
   */
  void EndJob();
  /** What the job did (valid after the dialog ended and EndJob). */
  const CZipJobOutcome& Outcome() const { return m_outcome; }
  /** Asks the thread to stop; the dialog ends when it is done. */
  void OnCancel();
  /** The file box's text and the progress bar's value, as the user sees them. */
  QString CurrentFileText() const;
  int ProgressValue() const;

  void OnHubMessage(const HubMessage& message) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  bool StartThread();
  void StopThread();
  void OnZipAddingFile(const HubMessage& message);
  void OnZipDone(const HubMessage& message);

  QLineEdit* m_currentFile;
  QProgressBar* m_progress;
  QProgressBar* m_busy;
  QPushButton* m_cancel;
  CZipThread m_thread;
  std::string m_zipPath;
  const std::vector<CMarkedFile>& m_files;
  bool m_deleteSources;
  bool m_replaceExisting;
  bool m_started = false;
  bool m_jobHandedOver = false;
  bool m_finished = false;
  CZipJobOutcome m_outcome;
};
