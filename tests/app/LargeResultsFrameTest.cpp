// A large result in the real main frame: marking everything and running the result manager's checks keeps
// the GUI thread handling its events (a stall detector, not a timing: the bound is far above any pause the
// window may take and far below the freezes this guards against).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/ResetDocTemplate.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/FileTime.h"
#include "platform/WinRegistry.h"
#include "results/DupResultMgrDlg.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "settings/ProtectionSettings.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kGroups = 100000;  // 200,000 files
constexpr qint64 kLargestGapMs = 1500;

/** Measures the largest gap between the ticks of a 10 ms timer on the GUI thread. */
class CStallMeter {
 public:
  CStallMeter() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_largest = std::max(m_largest, m_sinceTick.restart());
      ++m_ticks;
    });
  }
  void Start() {
    m_sinceTick.start();
    m_timer.start(10);
  }
  /** Stops and answers the largest gap in milliseconds (the time since the last tick counts too). */
  qint64 Stop() {
    m_largest = std::max(m_largest, m_sinceTick.elapsed());
    m_timer.stop();
    return m_largest;
  }
  int Ticks() const { return m_ticks; }

 private:
  QTimer m_timer;
  QElapsedTimer m_sinceTick;
  qint64 m_largest = 0;
  int m_ticks = 0;
};

class LargeResultsFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* section : {"CommandBars", "DockingPaneLayouts", "Settings", "ReportControl"})
      CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + section);
    CProtectionSettings& protection = CProtectionSettings::GetInstance();
    m_switches = {protection.WarnFileDeletion(), protection.WarnMoveDeleteProgSystemFiles(),
                  protection.WarnMoveDeleteReadonlyFiles()};
    CDupList::GetInstance().Reset();
    CScanErrorLog::GetInstance().Clear();
    ASSERT_TRUE(CFolderEnumThread::GetInstance().CreateThread());
    m_template = std::make_unique<CResetDocTemplate>(CProjectSettings::GetInstance(), m_context);
    ASSERT_NE(m_template->OpenDocumentFile(std::string()), nullptr);
    m_template->OnFileNew();
  }
  void TearDown() override {
    CProtectionSettings& protection = CProtectionSettings::GetInstance();
    protection.SetWarnFileDeletion(m_switches[0]);
    protection.SetWarnMoveDeleteProgSystemFiles(m_switches[1]);
    protection.SetWarnMoveDeleteReadonlyFiles(m_switches[2]);
    m_template.reset();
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

  CMainFrame& Frame() const { return *m_template->GetFrame(); }

  TempDir m_dir;
  CFakePrompts m_prompts;
  FrameContext m_context;
  std::unique_ptr<CResetDocTemplate> m_template;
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
  const qint64 largestGap = meter.Stop();

  EXPECT_TRUE(ranChecks);
  EXPECT_EQ(listed, static_cast<size_t>(2 * kGroups));
  const std::vector<QString> questions = m_prompts.Texts();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("你将删除一个或多个文件。")));
  EXPECT_TRUE(questions[1].contains(QStringLiteral("个重复组的所有副本都在处理列表中"))) << questions[1].toStdString();
  EXPECT_EQ(CDupList::GetInstance().GetDuplicateCount(), 2 * kGroups) << "nothing was done";
  EXPECT_GT(meter.Ticks(), 0);
#ifndef GEMINOR_SANITIZED  // the sanitizers' bookkeeping of every allocation says nothing of the program's pauses
  EXPECT_LT(largestGap, kLargestGapMs) << "the GUI thread stalled";
#endif
  std::printf("largest gap of the GUI thread: %lld ms over %d ticks\n", static_cast<long long>(largestGap),
              meter.Ticks());
}

}  // namespace
