// The scan progress window driven by real scans of made trees: phases, counters, the bar, Pause, Resume and Stop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/DupScanProgressDlg.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/GeneralSettings.h"
#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "platform/WinRegistry.h"
#include "tests/support/BusyAnimation.h"
#include "tests/support/EventPump.h"
#include "tests/support/TempDir.h"
#include "ui/BusyProgressCtrl.h"

namespace {

using Phase = CDupScanProgressDlg::EScanPhase;
using Dlg = CDupScanProgressDlg;

/** Stores the progress interval in the settings file, as a user edits it, and has the settings read it again. */
void StoreProgressInterval(int32_t value) {
  // Writes the value, then reloads the settings singleton so the scan reads the new value. An
  // ASSERT failure here returns only from this helper, not from the calling test.
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ScanProgressUpdate", value));
  CGeneralSettings::GetInstance().Load();
}

class ScanProgressDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The project starts from its defaults with no scan or excluded paths and MatchFileNames set
    // to 0, so the only folder scanned is the one MakeTree adds.
    m_project.SetDefaults();
    m_project.ScanPaths.RemoveAll();
    m_project.ExcludedPaths.RemoveAll();
    m_project.MatchOptions.MatchFileNames = 0;
    // An interval of 1 lets the bar move on every step unless a test stores something else.
    StoreProgressInterval(1);
    // The scan thread is created once per test and shut down in TearDown.
    ASSERT_TRUE(m_thread.CreateThread());
    // Every phase the dialog announces is recorded in order, so tests can compare whole sequences.
    QObject::connect(&m_dlg, &Dlg::phaseChanged, [this](Phase phase) { m_phases.push_back(phase); });
  }
  void TearDown() override { m_thread.Shutdown(); }

  /** A tree of `folders` folders with `files` files each; each pair of folders holds the same files, each pair of its own size. */
  void MakeTree(int folders, int files) {
    // File i of folder f gets (f / 2) * files + i + 1 bytes. With files = 3, folders 0 and 1 get
    // 1, 2 and 3 bytes, and folders 2 and 3 get 4, 5 and 6 bytes. Each pair of folders therefore
    // holds equal files, and sizes never repeat between pairs. With an odd count, the last folder
    // has no partner.
    for (int f = 0; f < folders; ++f)
      for (int i = 0; i < files; ++i)
        m_dir.WriteFile("t/d" + std::to_string(f) + "/f" + std::to_string(i) + ".txt",
                        std::string(static_cast<size_t>((f / 2) * files + i + 1), 'x'));
    m_project.ScanPaths.Add(m_dir / "t", 1);
  }

  /** Starts a scan as the frame does: the window reset and shown, then the scan. */
  void Start() {
    // The window is reset, then shown, then the scan started; the first phase is recorded before
    // the thread can send anything.
    m_dlg.ResetForScan();
    m_dlg.show();
    ASSERT_TRUE(m_thread.StartScan());
  }

  // Reads whichever kind of control the id names, trying each cast in turn; a control of any other
  // kind gives an empty string.
  QString Text(int id) const {
    QWidget* w = m_dlg.GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString();
  }
  // Counter order: folders, skipped folders, files, filtered files, duplicates.
  QStringList Counts() const {
    return {Text(Dlg::IDC_EDIT_FOLDERS), Text(Dlg::IDC_EDIT_SKIPPED_FOLDERS), Text(Dlg::IDC_EDIT_FILES),
            Text(Dlg::IDC_EDIT_FILTERED), Text(Dlg::IDC_EDIT_DUPLICATES)};
  }
  QProgressBar* Bar() const { return qobject_cast<QProgressBar*>(m_dlg.GetDlgItem(Dlg::IDC_PROGRESS)); }

  /** Pauses through the window, then starts: the walk is held at its first entry, however fast it is. */
  void StartAndPause() {
    m_dlg.ResetForScan();
    m_dlg.show();
    // Pausing before StartScan closes the gate, so the walk stops at its first entry. PumpUntil
    // then waits until the thread is actually held there, whatever the size of the tree.
    m_dlg.OnPause();
    ASSERT_TRUE(m_thread.StartScan());
    ASSERT_TRUE(PumpUntil([&] { return m_thread.PauseGate().IsHolding(); }));
  }

  TempDir m_dir;
  CProjectSettings m_project;
  CDupList m_list;
  CFolderEnumThread m_thread{m_project, m_list};
  Dlg m_dlg{m_thread};
  std::vector<Phase> m_phases;
};

TEST_F(ScanProgressDlgTest, ShowsThePhasesInOrderWithTheCountersAndHidesAtTheEnd) {
  // 4 folders of 3 files give 12 .txt files. The .log file fails the mask, so the expected counts
  // are 12 files, 1 filtered and a bar maximum of 12.
  MakeTree(4, 3);
  m_dir.WriteFile("t/skip.log", "filtered out");
  m_project.Filter.SearchMask = "*.txt";
  Start();
  EXPECT_EQ(m_dlg.GetPhase(), Phase::Walking);
  EXPECT_TRUE(m_dlg.isVisible());
  ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsFinished(); }));

  // The phases must come in exactly this order, each one once.
  EXPECT_EQ(m_phases, (std::vector<Phase>{Phase::Walking, Phase::Sorting, Phase::Comparing, Phase::Finished}));
  EXPECT_FALSE(m_dlg.isVisible());
  EXPECT_EQ(m_thread.GetLastOutcome(), EScanOutcome::Completed);
  EXPECT_EQ(Text(Dlg::IDC_EDIT_FOLDERS), QString::number(m_thread.GetFolderCount()));
  EXPECT_EQ(Text(Dlg::IDC_EDIT_FILES), "12");
  EXPECT_EQ(Text(Dlg::IDC_EDIT_FILTERED), "1");
  EXPECT_EQ(Text(Dlg::IDC_EDIT_CURRENT), QStringLiteral("正在处理重复文件信息，请稍等..."));
  EXPECT_EQ(qobject_cast<QLabel*>(m_dlg.GetDlgItem(Dlg::IDC_STATUS))->text(), QStringLiteral("比较处理"));
  EXPECT_EQ(Bar()->maximum(), 12);
  EXPECT_GT(Bar()->value(), 0);
  EXPECT_GT(Text(Dlg::IDC_EDIT_DUPLICATES).toInt(), 0);

  // The next scan starts from the start state again.
  m_phases.clear();
  // A reset alone has to clear every counter, hide the bar and announce Walking again.
  m_dlg.ResetForScan();
  EXPECT_FALSE(m_dlg.IsFinished());
  EXPECT_EQ(Counts(), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_EQ(m_phases, (std::vector<Phase>{Phase::Walking}));
}

TEST_F(ScanProgressDlgTest, AFloodOfFolderMessagesIsShownAtTheNextRefreshNotOneByOne) {
  m_dlg.ResetForScan();
  m_dlg.show();
  // All 5000 messages are sent with no event processing in between. The edit is still empty
  // afterwards, which shows that they are only stored, and a later refresh shows the last one.
  for (int i = 0; i < 5000; ++i) m_dlg.OnHubMessage(HubMessage::ScanFolder("/walked/folder" + std::to_string(i)));
  // Nothing was drawn per message; the refresh shows the last folder.
  EXPECT_EQ(Text(Dlg::IDC_EDIT_CURRENT), QString());
  ASSERT_TRUE(PumpUntil([&] { return Text(Dlg::IDC_EDIT_CURRENT) == QStringLiteral("/walked/folder4999"); }));

  m_dlg.OnHubMessage(HubMessage::ScanCompareProgress(42));
  ASSERT_TRUE(PumpUntil([&] { return Text(Dlg::IDC_EDIT_DUPLICATES) == QStringLiteral("42"); }));
  // The end shows what was noted last, without waiting for a refresh.
  m_dlg.OnHubMessage(HubMessage::ScanCompareProgress(43));
  // The finish message makes the dialog show the last noted count (43) at once, without the 42
  // that a refresh would have shown first.
  m_dlg.OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_EQ(Text(Dlg::IDC_EDIT_DUPLICATES), QStringLiteral("43"));
}

TEST_F(ScanProgressDlgTest, TheBarStepsAtLeastOneWhateverTheStoredIntervalHolds) {
  struct Case {
    int stored;
    bool steps;
  };
  // Stored values of 0 and -3 still let the bar step, as does 1. A value of 1000 in an 8-file scan
  // leaves the bar at 0, and the bar value never passes its maximum.
  for (const Case c : {Case{0, true}, Case{-3, true}, Case{1, true}, Case{1000, false}}) {
    SCOPED_TRACE(c.stored);
    StoreProgressInterval(c.stored);
    // The paths are cleared each round, so MakeTree's Add does not list the folder twice. The
    // files are rewritten with the same contents.
    m_project.ScanPaths.RemoveAll();
    MakeTree(2, 4);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsFinished(); }));
    EXPECT_EQ(Bar()->maximum(), 8);
    EXPECT_EQ(Bar()->value() > 0, c.steps);
    EXPECT_LE(Bar()->value(), Bar()->maximum());
  }
}

TEST_F(ScanProgressDlgTest, PauseHoldsTheCountersStillAndResumeFinishesTheScan) {
  // 40 folders of 20 files give the 800 files expected once the scan resumes.
  MakeTree(40, 20);
  StartAndPause();
  EXPECT_TRUE(m_dlg.IsPaused());
  EXPECT_TRUE(m_thread.PauseGate().IsPaused());
  EXPECT_EQ(Text(Dlg::IDC_BUTTON_PAUSE), QStringLiteral("恢复扫描"));
  EXPECT_FALSE(IsAnimating(*qobject_cast<CBusyProgressCtrl*>(m_dlg.GetDlgItem(Dlg::IDC_ANIMATE))));
  ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsBlinkOn(); }));

  // A 50 ms wait lets pending display updates land before the snapshot; over the next 150 ms,
  // neither the shown counters nor the thread's own file count may move.
  PumpFor(50);
  const QStringList shown = Counts();
  const int32_t files = m_thread.GetFileCount();
  PumpFor(150);
  EXPECT_EQ(Counts(), shown);
  EXPECT_EQ(m_thread.GetFileCount(), files);
  EXPECT_TRUE(m_thread.IsScanning());
  EXPECT_FALSE(m_dlg.IsFinished());

  // A second OnPause resumes: the gate opens, the blink stops and the button text switches back.
  m_dlg.OnPause();
  EXPECT_FALSE(m_dlg.IsPaused());
  EXPECT_FALSE(m_thread.PauseGate().IsPaused());
  EXPECT_FALSE(m_dlg.IsBlinkOn());
  EXPECT_EQ(Text(Dlg::IDC_BUTTON_PAUSE), QStringLiteral("暂停扫描"));
  ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsFinished(); }));
  EXPECT_EQ(m_thread.GetLastOutcome(), EScanOutcome::Completed);
  EXPECT_EQ(Text(Dlg::IDC_EDIT_FILES), "800");
  EXPECT_EQ(m_phases.back(), Phase::Finished);
  EXPECT_FALSE(m_dlg.isVisible());
}

TEST_F(ScanProgressDlgTest, StopFromAPausedScanEndsItAndTheWindowStaysUntilTheEnd) {
  // Three ways of stopping: the Stop button, reject() as Esc would do it, and close() as the close
  // box would. Each round starts its own paused scan on the same tree.
  const std::vector<std::pair<const char*, std::function<void(Dlg&)>>> ways = {
      {"stop button", [](Dlg& d) { qobject_cast<QAbstractButton*>(d.GetDlgItem(Dlg::IDC_BUTTON_STOP))->click(); }},
      {"Esc", [](Dlg& d) { d.reject(); }},
      {"close box", [](Dlg& d) { d.close(); }},
  };
  MakeTree(40, 20);
  for (const auto& [name, stop] : ways) {
    SCOPED_TRACE(name);
    m_phases.clear();
    StartAndPause();
    stop(m_dlg);
    EXPECT_FALSE(m_dlg.IsPaused());
    EXPECT_FALSE(m_thread.PauseGate().IsPaused());
    // Stopping does not hide the window; it stays until the thread reports the cancelled end.
    EXPECT_TRUE(m_dlg.isVisible());
    ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsFinished(); }));
    EXPECT_EQ(m_thread.GetLastOutcome(), EScanOutcome::Cancelled);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_phases.back(), Phase::Finished);
    // A scan cancelled during the walk ends without ever entering Comparing.
    EXPECT_EQ(std::count(m_phases.begin(), m_phases.end(), Phase::Comparing), 0);
  }
}

TEST_F(ScanProgressDlgTest, ClosingTheFrameWhilePausedResumesAndCancels) {
  MakeTree(40, 20);
  StartAndPause();
  // The window is resumed before the thread is cancelled, in the order a frame close uses.
  m_dlg.ResumeScan();
  m_thread.CancelScan();
  EXPECT_FALSE(m_dlg.IsPaused());
  ASSERT_TRUE(PumpUntil([&] { return !m_thread.IsScanning() && m_dlg.IsFinished(); }));
  EXPECT_EQ(m_thread.GetLastOutcome(), EScanOutcome::Cancelled);
}

TEST_F(ScanProgressDlgTest, AnEndWhilePausedLeavesTheGateOpenForTheNextScan) {
  m_dlg.show();
  m_dlg.OnPause();
  ASSERT_TRUE(m_thread.PauseGate().IsPaused());
  // The finish arrives through the hub with no scan running. The dialog must still clear its pause
  // and open the gate; otherwise the next scan would start held.
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_TRUE(m_dlg.IsFinished());
  EXPECT_FALSE(m_dlg.IsPaused());
  EXPECT_FALSE(m_thread.PauseGate().IsPaused());
  EXPECT_EQ(Text(Dlg::IDC_BUTTON_PAUSE), QStringLiteral("暂停扫描"));

  MakeTree(2, 2);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return m_dlg.IsFinished(); }));
  EXPECT_EQ(m_thread.GetLastOutcome(), EScanOutcome::Completed);
}

}  // namespace
