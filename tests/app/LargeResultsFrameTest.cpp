// A large result in the real main frame: marking everything and running the result manager's checks keeps
// the GUI thread handling its events. A stall detector, not a timing: it bounds the processor time the GUI
// thread spends between two turns of its event loop, far above any pause the window may take and far below
// the freezes this guards against, and a machine too busy to run the thread does not move it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "engine/DupList.h"
#include "engine/NotifyHub.h"
#include "engine/SharedText.h"
#include "platform/FileTime.h"
#include "platform/WinRegistry.h"
#include "results/DupResultMgrDlg.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "settings/ProtectionSettings.h"
#include "tests/support/EventPump.h"
#include "tests/support/FrameFixture.h"

namespace {

constexpr int kGroups = 100000;  // 200,000 files
constexpr qint64 kLongestTurnMs = 1500;

/** The calling thread's own processor time in nanoseconds; it does not grow while the thread waits for a processor. */
qint64 ThreadCpuNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

/**
 * Measures the longest piece of work the GUI thread does without turning its event loop: the most processor
 * time that thread spends between two ticks of a 10 ms timer on it. A loaded machine that keeps the thread
 * waiting for a processor spreads the ticks apart but adds nothing to this.
 */
class CStallMeter {
 public:
  CStallMeter() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      Turn();
      ++m_ticks;
    });
  }
  void Start() {
    m_lastTurn = ThreadCpuNs();
    m_timer.start(10);
  }
  /** Stops and answers the longest turn in milliseconds of processor time (the time since the last tick counts too). */
  qint64 Stop() {
    Turn();
    m_timer.stop();
    return m_longest / 1000000;
  }
  int Ticks() const { return m_ticks; }

 private:
  void Turn() {
    const qint64 now = ThreadCpuNs();
    m_longest = std::max(m_longest, now - m_lastTurn);
    m_lastTurn = now;
  }

  QTimer m_timer;
  qint64 m_lastTurn = 0;
  qint64 m_longest = 0;
  int m_ticks = 0;
};

class LargeResultsFrameTest : public CFrameFixture {
 protected:
  void SetUp() override {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ReportControl"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    CProtectionSettings& protection = CProtectionSettings::GetInstance();
    m_switches = {protection.WarnFileDeletion(), protection.WarnMoveDeleteProgSystemFiles(),
                  protection.WarnMoveDeleteReadonlyFiles()};
    CFrameFixture::SetUp();
  }
  void TearDown() override {
    CProtectionSettings& protection = CProtectionSettings::GetInstance();
    protection.SetWarnFileDeletion(m_switches[0]);
    protection.SetWarnMoveDeleteProgSystemFiles(m_switches[1]);
    protection.SetWarnMoveDeleteReadonlyFiles(m_switches[2]);
    CFrameFixture::TearDown();
    CDupList::GetInstance().Reset();
  }

  /** Makes pairs of empty files in 500 folders and fills the process-wide list with them as a scan would. */
  void FillLargeList() {
    std::vector<std::string> folders;
    for (int f = 0; f < 500; ++f) {
      folders.push_back(m_dir / ("folder" + std::to_string(f)));
      ASSERT_EQ(::mkdir(folders.back().c_str(), 0755), 0);
    }
    CDupList& list = CDupList::GetInstance();
    for (int g = 0; g < kGroups; ++g) {
      auto group = std::make_unique<CDupGroup>();
      const std::string name = "photo_" + std::to_string(g) + ".jpg";
      for (int copy = 0; copy < 2; ++copy) {
        const std::string& folder = folders[static_cast<size_t>((g + copy * 7) % 500)];
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path;
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        ::close(fd);
        group->AddFile(CDupFileInfo(name, folder, 0, TimeFromTimespec(st.st_mtim), st.st_dev, st.st_ino));
      }
      list.AppendGroup(std::move(group));
    }
  }

  std::array<int32_t, 3> m_switches{};
};

TEST_F(LargeResultsFrameTest, MarkingAllAndCheckingTwoHundredThousandFilesKeepsTheWindowLive) {
  ASSERT_NO_FATAL_FAILURE(FillLargeList());
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  CPairhoundView* view = Frame().ResultsView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([view] { return view->Model()->DisplayedRecordCount() == 2 * kGroups; }, 60000));
  CProtectionSettings::GetInstance().SetWarnFileDeletion(1);
  CProtectionSettings::GetInstance().SetWarnMoveDeleteProgSystemFiles(1);
  CProtectionSettings::GetInstance().SetWarnMoveDeleteReadonlyFiles(1);

  // The switchable warning is answered Yes; the last-copy question (every copy is marked) Cancel.
  m_prompts.Answer(QMessageBox::Yes);
  m_prompts.Answer(QMessageBox::Cancel);
  size_t listed = 0;
  bool ranChecks = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CDupResultMgrDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    listed = dialog->Files().size();
    dialog->RecycleCheck()->setChecked(false);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("转到")) button->click();
    ranChecks = true;
    dialog->reject();
  });

  CStallMeter meter;
  meter.Start();
  Frame().UpdateCommandUI();
  Frame().GetAction(ID_RESULTS_MARK_ALL)->trigger();
  emit view->header()->sectionClicked(kColFolder);
  Frame().UpdateCommandUI();
  Frame().GetAction(ID_RESULTS_DELETE_MARKED)->trigger();
  const qint64 longestTurn = meter.Stop();

  EXPECT_TRUE(ranChecks);
  EXPECT_EQ(listed, static_cast<size_t>(2 * kGroups));
  const std::vector<QString> questions = m_prompts.Texts();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("你将删除一个或多个文件。")));
  EXPECT_TRUE(questions[1].contains(QStringLiteral("个重复组的所有副本都在处理列表中"))) << questions[1].toStdString();
  EXPECT_EQ(CDupList::GetInstance().GetDuplicateCount(), 2 * kGroups) << "nothing was done";
  EXPECT_GT(meter.Ticks(), 0);
#ifndef GEMINOR_SANITIZED  // the sanitizers' bookkeeping of every allocation says nothing of the program's pauses
  EXPECT_LT(longestTurn, kLongestTurnMs) << "the GUI thread stalled";
#endif
  std::printf("longest turn of the GUI thread: %lld ms of its processor time over %d ticks\n",
              static_cast<long long>(longestTurn), meter.Ticks());
}

// The first results size the columns to their texts measured on a sample of the rows: a million rows are not all
// measured, so the window does not hold up. The longest name lies in the last group, outside the sample.
TEST_F(LargeResultsFrameTest, TheFirstOfAMillionResultsSizeTheColumnsFromASampleOfTheRows) {
  constexpr int kMillionGroups = 500000;
  const std::string longName = "zz_the_longest_name_of_all_lies_in_the_very_last_group.jpg";
  CDupList& list = CDupList::GetInstance();
  const CSharedText folder("/data/photos");
  for (int g = 0; g <= kMillionGroups; ++g) {
    auto group = std::make_unique<CDupGroup>();
    const std::string name = g < kMillionGroups ? "photo_" + std::to_string(g) + ".jpg" : longName;
    for (int copy = 0; copy < 2; ++copy) group->AddFile(CDupFileInfo(name, folder, 1000, 1700000000));
    list.AppendGroup(std::move(group));
  }
  Frame().ActivateFrame();
  CPairhoundView* view = Frame().ResultsView();
  ASSERT_NE(view, nullptr);
  // Without the view filling its width, each column gets just what its measured texts need.
  view->SetAutoColumnSizing(false);
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  ASSERT_TRUE(PumpUntil([view] { return view->Model()->DisplayedRecordCount() == 2 * (kMillionGroups + 1); }, 120000));
  QCoreApplication::processEvents();

  const QFontMetrics metrics(view->font());
  EXPECT_GE(view->columnWidth(kColName), metrics.horizontalAdvance(QStringLiteral("photo_100000.jpg")));
  EXPECT_LT(view->columnWidth(kColName), metrics.horizontalAdvance(QString::fromStdString(longName)));
}

}  // namespace
