// The export worker: one report per start, WM_EXPORT_DONE through the hub with the job's result.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include "engine/NotifyHub.h"
#include "platform/WinEvent.h"
#include "reports/CsvReportExporter.h"
#include "reports/ExportThread.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/TempDir.h"

namespace {

// Content of an earlier report at the cancel test's target. It ends in CRLF, and a cancelled
// export must leave these exact bytes in place.
const std::string kOldReport = "an earlier report\r\n";

// An XML writer that holds in its first group until it is cancelled.
class HeldExporter : public CXmlReportExporter {
 public:
  // Set by the worker thread once it is inside the first group. The test cancels only after this,
  // so the cancel always lands while the report is still being written.
  CWinEvent inGroup{true, false};

 protected:
  // Signals inGroup, then polls IsCancelled every millisecond. The export therefore cannot end
  // before the test's Cancel, and what a cancelled write leaves behind is then decided by the base
  // writer.
  bool WriteGroup(const CDupGroup& group) override {
    inGroup.Set();
    while (!IsCancelled()) QThread::msleep(1);
    return CXmlReportExporter::WriteGroup(group);
  }
};

class ExportThreadTest : public ::testing::Test {
 protected:
  // Every test starts from a reset environment with one group of two files in the shared list, so
  // each export has a group to write. The recorder subscribes before any StartWork, so no done
  // message can be missed.
  void SetUp() override {
    ResetReportEnvironment();
    AddModelGroup(CDupList::GetInstance(), {{"a", "/x", 1, 1, "", ""}, {"a", "/y", 1, 1, "", ""}});
    hub.Subscribe(&done, WM_EXPORT_DONE);
  }
  // Runs the GUI thread's events until `count` done messages arrived (a guard ends a hang).
  bool WaitForDone(size_t count) {
    // PumpUntil answers false when its guard ends the wait. The callers ASSERT on it, so a hang
    // fails the test instead of reading done.messages out of range.
    return PumpUntil([this, count] { return done.messages.size() >= count; });
  }

  TempDir dir;
  CNotifyHub hub;
  PlainRecorder done;
  // Declared last, so it is destroyed before done and hub, which it was built with.
  CExportThread thread{hub};
};

TEST_F(ExportThreadTest, ACompletedExportPostsDoneWithSuccess) {
  auto exporter = std::make_shared<CCsvReportExporter>();
  exporter->SetTargetPath(dir / "r.csv");
  exporter->SetColumnMask(kAllReportColumns);
  ASSERT_TRUE(thread.SetExporter(exporter));
  thread.StartWork();
  ASSERT_TRUE(WaitForDone(1));
  EXPECT_EQ(done.messages[0].Id(), WM_EXPORT_DONE);
  EXPECT_FALSE(done.messages[0].JobCancelled());
  // A finished job reports result 1; the failure and cancel tests below expect 0.
  EXPECT_EQ(done.messages[0].JobResult(), 1);
  EXPECT_EQ(exporter->GetOutcome(), ExportOutcome::Done);
  EXPECT_TRUE(ReadBytes(dir / "r.csv").has_value());
}

TEST_F(ExportThreadTest, AFailedExportPostsDoneWithFailureAndItsReasonStaysOnTheExporter) {
  auto exporter = std::make_shared<CXmlReportExporter>();
  // The folder "missing" does not exist, so the write fails. The reason is not carried in the
  // message and is read from the exporter afterwards.
  exporter->SetTargetPath(dir / "missing/r.xml");
  thread.SetExporter(exporter);
  thread.StartWork();
  ASSERT_TRUE(WaitForDone(1));
  EXPECT_FALSE(done.messages[0].JobCancelled());
  EXPECT_EQ(done.messages[0].JobResult(), 0);
  EXPECT_FALSE(exporter->GetErrorText().empty());
}

TEST_F(ExportThreadTest, CancelDuringTheExportPostsCancelledAndKeepsTheEarlierReport) {
  const std::string target = dir.WriteFile("r.xml", kOldReport);
  auto exporter = std::make_shared<HeldExporter>();
  exporter->SetTargetPath(target);
  thread.SetExporter(exporter);
  thread.StartWork();
  ASSERT_TRUE(exporter->inGroup.Wait(20000));
  // Cancel answers true here because the job is still running, held inside WriteGroup.
  EXPECT_TRUE(thread.Cancel());
  ASSERT_TRUE(WaitForDone(1));
  EXPECT_TRUE(done.messages[0].JobCancelled());
  EXPECT_EQ(done.messages[0].JobResult(), 0);
  EXPECT_EQ(exporter->GetOutcome(), ExportOutcome::Cancelled);
  EXPECT_EQ(ReadBytes(target), kOldReport);
  // The folder holds only the old target, so the cancelled write left no partial or temporary file
  // beside it.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"r.xml"});
}

TEST_F(ExportThreadTest, ACancelAfterTheExportEndedIsRefusedAndTheReportStays) {
  auto exporter = std::make_shared<CXmlReportExporter>();
  exporter->SetTargetPath(dir / "r.xml");
  thread.SetExporter(exporter);
  thread.StartWork();
  ASSERT_TRUE(WaitForDone(1));
  // Once the done message has arrived, Cancel is refused and leaves IsCancelled false, so the
  // finished report is not touched.
  EXPECT_FALSE(thread.Cancel());
  EXPECT_FALSE(thread.IsCancelled());
  EXPECT_EQ(exporter->GetOutcome(), ExportOutcome::Done);
  EXPECT_TRUE(ReadBytes(dir / "r.xml").has_value());
}

TEST_F(ExportThreadTest, TheCancelOfOneExportDoesNotReachTheNext) {
  auto first = std::make_shared<HeldExporter>();
  first->SetTargetPath(dir / "first.xml");
  thread.SetExporter(first);
  thread.StartWork();
  ASSERT_TRUE(first->inGroup.Wait(20000));
  thread.Cancel();
  ASSERT_TRUE(WaitForDone(1));
  // The worker must be idle before the second SetExporter. Otherwise the second job could start
  // while the first one's cancel is still being handled.
  ASSERT_TRUE(thread.IdleEvent().Wait(20000));

  auto second = std::make_shared<CXmlReportExporter>();
  second->SetTargetPath(dir / "second.xml");
  thread.SetExporter(second);
  thread.StartWork();
  ASSERT_TRUE(WaitForDone(2));
  EXPECT_FALSE(done.messages[1].JobCancelled());
  EXPECT_EQ(done.messages[1].JobResult(), 1);
  // Only second.xml is listed: the cancelled first export left no file, and the second one wrote
  // its own.
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"second.xml"});
}

// SetExporter answers false for a null exporter, so StartWork has no job to run.
TEST_F(ExportThreadTest, NoExporterIsRefused) { EXPECT_FALSE(thread.SetExporter(nullptr)); }

}  // namespace
