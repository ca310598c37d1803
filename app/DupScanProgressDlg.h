// The scan progress window: phase, current folder, counters, comparison bar, Pause/Resume and Stop.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <map>
#include <string>

#include "engine/IHubReceiver.h"
#include "ui/BusyProgressCtrl.h"

class CFolderEnumThread;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

/**
 * A modeless window the main frame keeps hidden between scans. It follows a scan only through the
 * hub (the end of an operation as a priority subscriber, so it hides before the frame and the views
 * see the end). Folder and progress messages only note what they carry: the current folder, the
 * scan thread's counters, the bar and the duplicate count are shown at most ten times a second,
 * and at once when the phase changes, so a fast walk never keeps the GUI thread busy. Pause closes the
 * scan thread's pause gate, so the thread waits at its next safe point; Stop (also Esc and the
 * window's close button) opens the gate and cancels, and the window stays until the scan ends.
 */
class CDupScanProgressDlg : public QDialog, public IHubReceiver {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_ANIMATE = 1024,
    IDC_EDIT_FOLDERS = 1025,
    IDC_EDIT_FILES = 1026,
    IDC_EDIT_CURRENT = 1028,
    IDC_EDIT_DUPLICATES = 1030,
    IDC_EDIT_SKIPPED_FOLDERS = 1032,
    IDC_EDIT_FILTERED = 1035,
    IDC_STATUS = 1040,
    IDC_CAPTION = 1041,
    IDC_PROGRESS = 1070,
    IDC_STATUS_GROUP = 1122,
    IDC_LABEL_FOLDERS = 1124,
    IDC_LABEL_SKIPPED_FOLDERS = 1126,
    IDC_LABEL_FILES = 1128,
    IDC_LABEL_FILTERED = 1130,
    IDC_LABEL_DUPLICATES = 1132,
    IDC_BUTTON_PAUSE = 1161,
    IDC_BUTTON_STOP = 2,
  };

  /** Where the scan stands as the window shows it. */
  enum class EScanPhase {
    Idle,       ///< no scan yet
    Walking,    ///< folders are walked
    Sorting,    ///< the walk is done; the found files are prepared for comparison
    Comparing,  ///< the comparison runs and the bar moves
    Finished,   ///< the operation has ended and the window is hidden
  };

  /** The window for the process-wide scan thread. */
  explicit CDupScanProgressDlg(QWidget* parent = nullptr);
  /** The window for a given scan thread (tests). */
  explicit CDupScanProgressDlg(CFolderEnumThread& scanThread, QWidget* parent = nullptr);
  /** Leaves the hub; a scan still paused by this window is let go. */
  ~CDupScanProgressDlg() override;

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;

  /** Puts the window into its start state; the frame calls it before showing the window. */
  void ResetForScan();
  /** Places the window in the middle of `owner` with the size it shows with; the frame calls it before showing it. */
  void CentreOn(const QWidget& owner);
  /** Lets a paused scan go on; nothing when it is not paused. The frame calls it when it closes. */
  void ResumeScan();
  /** True while this window holds the scan paused. */
  bool IsPaused() const { return m_paused; }
  /** True after the operation's end was announced, until the next scan starts. */
  bool IsFinished() const { return m_finished; }
  /** The phase shown. */
  EScanPhase GetPhase() const { return m_phase; }
  /** True while the paused button shows its highlighted look. */
  bool IsBlinkOn() const { return m_blinkOn; }
  /** The interval at which the counters, the folder and the bar are shown afresh while a scan runs. */
  static constexpr int kRefreshIntervalMs = 100;

  void OnHubMessage(const HubMessage& message) override;

 public slots:
  /** Pauses a running scan, or resumes a paused one. */
  void OnPause();
  /** Resumes a paused scan, then cancels the scan; the window stays until the scan ends. */
  void OnStop();
  /** Esc stops the scan instead of hiding the window. */
  void reject() override;

 signals:
  /** The phase shown has changed. */
  void phaseChanged(CDupScanProgressDlg::EScanPhase phase);

 protected:
  /** The close box stops the scan too; the window stays until the scan ends. */
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SetPhase(EScanPhase phase);
  void ShowCounters();
  void PlayAnimation(CBusyProgressCtrl::Kind kind);
  void SetBlink(bool on);
  void OnBlinkTimer();
  void ShowNoted();
  void OnScanFolder(const HubMessage& message);
  void OnEnumDone();
  void OnCompareStarted(int32_t files);
  void OnCompareProgress(int32_t duplicates);
  void OnOperationFinished();

  CFolderEnumThread& m_scanThread;
  bool m_paused = false;
  bool m_blinkOn = false;
  bool m_finished = false;
  EScanPhase m_phase = EScanPhase::Idle;
  int m_progressStep = 1;
  QTimer m_blinkTimer;
  QTimer m_refreshTimer;
  /** What the messages brought since the last refresh. */
  bool m_countersNoted = false;
  bool m_folderNoted = false;
  std::string m_notedFolder;
  bool m_progressNoted = false;
  int64_t m_notedDuplicates = 0;
  QLabel* m_status = nullptr;
  QLabel* m_caption = nullptr;
  CBusyProgressCtrl* m_animation = nullptr;
  QPlainTextEdit* m_current = nullptr;
  QProgressBar* m_progress = nullptr;
  QLineEdit* m_folders = nullptr;
  QLineEdit* m_skippedFolders = nullptr;
  QLineEdit* m_files = nullptr;
  QLineEdit* m_filtered = nullptr;
  QLineEdit* m_duplicates = nullptr;
  QPushButton* m_pause = nullptr;
  QPushButton* m_stop = nullptr;
  std::map<int, QWidget*> m_controls;
};
