// The scan-end watchdog: a window left showing a finished scan is healed by a flush, or by the end delivered.
#include <gtest/gtest.h>

#include <QStatusBar>

#include "app/DupScanProgressDlg.h"
#include "app/MainFrame.h"
#include "app/ResetDocTemplate.h"
#include "app/ScanEndWatchdog.h"
#include "engine/FolderEnumThread.h"
#include "engine/HubMessage.h"
#include "engine/ProjectSettings.h"
#include "tests/support/EventPump.h"

namespace {

struct WatchCase {
  const char* name;
  bool caughtUpByRepaint;  // the window shows the end once it is drawn again
  bool delivered;          // what the watchdog had to do
};

TEST(ScanEndWatchdog, FlushesAndRepaintsFirstAndDeliversTheEndOnlyWhenStillNeeded) {
  for (const WatchCase& c : {WatchCase{"stale pixels", true, false}, WatchCase{"lost end", false, true}}) {
    SCOPED_TRACE(c.name);
    bool scanning = true;
    int repaints = 0;
    int deliveries = 0;
    CScanEndWatchdog watchdog({[] { return true; }, [&] { return scanning; },
                               [&] {
                                 ++repaints;
                                 if (c.caughtUpByRepaint) scanning = false;
                               },
                               [&] {
                                 ++deliveries;
                                 scanning = false;
                               }});
    std::vector<bool> healed;
    QObject::connect(&watchdog, &CScanEndWatchdog::healed, [&](bool delivered) { healed.push_back(delivered); });
    watchdog.Arm();
    ASSERT_TRUE(PumpUntil([&] { return !healed.empty(); }, 20000));
    EXPECT_EQ(healed, std::vector<bool>{c.delivered});
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(deliveries, c.delivered ? 1 : 0);
    EXPECT_FALSE(watchdog.IsArmed());
  }
}

TEST(ScanEndWatchdog, StaysQuietWhileTheScanThreadWorksOrTheWindowCaughtUp) {
  bool idle = false;
  bool scanning = true;
  int acted = 0;
  CScanEndWatchdog watchdog({[&] { return idle; }, [&] { return scanning; }, [&] { ++acted; }, [&] { ++acted; }});
  watchdog.Arm();
  // Several checks pass while the scan thread is busy; then the end arrives the ordinary way.
  PumpFor(2 * CScanEndWatchdog::kStaleMs);
  scanning = false;
  idle = true;
  ASSERT_TRUE(PumpUntil([&] { return !watchdog.IsArmed(); }, 20000));
  EXPECT_EQ(acted, 0);
}

// The frame shows a scan whose end never comes although the scan thread is idle: the watchdog ends it.
TEST(ScanEndWatchdog, TheFrameLeavesAScanWhoseEndWasLost) {
  ASSERT_TRUE(CFolderEnumThread::GetInstance().CreateThread());
  CResetDocTemplate docTemplate(CProjectSettings::GetInstance(), FrameContext{});
  ASSERT_NE(docTemplate.OpenDocumentFile(std::string()), nullptr);
  CMainFrame& frame = *docTemplate.GetFrame();
  frame.OnHubMessage(HubMessage::OperationStarted(EOperation::Scan));
  frame.ProgressDialog()->show();
  ASSERT_EQ(frame.statusBar()->currentMessage(), CMainFrame::ScanRunningPrompt());
  ASSERT_TRUE(PumpUntil([&] { return frame.statusBar()->currentMessage() == QStringLiteral("重复文件扫描处理完成"); },
                        20000));
  EXPECT_TRUE(frame.ProgressDialog()->IsFinished());
  EXPECT_FALSE(frame.ProgressDialog()->isVisible());
  // The real end, arriving late after all, changes nothing more.
  frame.statusBar()->showMessage(QStringLiteral("-"));
  frame.OnHubMessage(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("-"));
}

}  // namespace
