// The import worker: the old groups let go of before the reset, announcements in order, cancel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <utility>
#include <vector>
#include <new>

#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/WinEvent.h"
#include "reports/XmlImportThread.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/TempDir.h"

namespace {

// A window-like listener on the GUI thread; it notes how many groups the list held when each message came.
class Recorder : public HubListener {
 public:
  // Listens only for the start, the group-found and the import-done messages.
  explicit Recorder(const CDupList& list) : HubListener({WM_OPERATION_STARTED, WM_DUP_GROUP_FOUND, WM_IMPORT_DONE}) {
    // The list is captured by reference, so a Recorder must not outlive it; the count is taken at
    // the moment each message is handled on the GUI thread.
    onMessage = [this, &list](const HubMessage&) { groupsSeen.push_back(list.GetGroupCount()); };
  }

  // One entry per message received, in the order they came.
  std::vector<size_t> groupsSeen;
};

// The worker writes into m_list, m_stats and m_log and is given m_scan so that it can refuse an
// import while that scan runs. Members are built in declaration order, so m_scan and m_worker must
// stay after the objects they are given.
class XmlImportThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    m_scanProject.SetDefaults();
    m_worker.SetErrorFilePath(m_dir / "errs.txt");
    // The thread is started and awaited until idle, so that each test begins with a worker ready
    // to take StartImport.
    ASSERT_TRUE(m_worker.CreateThread());
    ASSERT_TRUE(m_worker.IdleEvent().Wait(5000));
  }
  void TearDown() override {
    // A worker held in its before-read hook waits on m_release without a time limit, so the event
    // is set before Stop; otherwise Stop would wait on that thread.
    m_release.Set();
    m_worker.Stop();
  }
  /** Holds the worker before each read until m_release is set. */
  void HoldBeforeRead() {
    // The hook runs on the worker thread, which blocks until m_release is set.
    m_worker.SetBeforeRead([this] { m_release.Wait(INFINITE); });
  }

  /** A report of `groups` groups of two files each, in the test's folder. */
  std::string MakeReport(int groups) { return WritePairsReport(groups, m_dir / "report.xml"); }
  // The old results: one group in the list, an event, a statistics entry.
  void FillOldResults() {
    // The old state: one group, one log entry and a ".bin" statistics entry. The tests check that
    // each of them survives a failed or cancelled import and that a commit replaces them.
    AddModelGroup(m_list, {{"old.bin", "/o", 1, 1, "", ""}, {"old2.bin", "/o", 1, 1, "", ""}});
    m_log.Add("old event", CScanErrorEntry::kWarning, 0, false);
    m_stats.AddFile("old.bin", 1);
  }

  TempDir m_dir;
  CWinEvent m_release{true, false};
  CDupList m_list;
  CFileTypeStats m_stats;
  CScanErrorLog m_log;
  CProjectSettings m_scanProject;
  CDupList m_scanList;
  CFolderEnumThread m_scan{m_scanProject, m_scanList};
  CXmlImportThread m_worker{m_list, m_stats, m_log, m_scan};
};

TEST_F(XmlImportThreadTest, TheOldResultsStayWhileTheReportIsReadAndTheCommitPutsItInTheirPlace) {
  const std::string report = MakeReport(5);
  FillOldResults();
  Recorder recorder(m_list);

  ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
  // PumpUntil runs the GUI event loop, so the hub's messages reach the recorder.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
  ASSERT_EQ(recorder.messages.size(), 1u) << "no group is announced while the worker reads";
  EXPECT_FALSE(recorder.messages[0].JobCancelled());
  // A result of 1 marks a read that succeeded; a failed read gives 0.
  EXPECT_EQ(recorder.messages[0].JobResult(), 1);
  // Until the commit, the old group, log entry and statistics stay as they were, although the
  // worker has finished reading.
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_EQ(m_log.Count(), 1u);
  EXPECT_NE(m_stats.Lookup(".bin"), nullptr);
  EXPECT_EQ(m_worker.GetLastOutcome().status, EImportStatus::Completed);
  EXPECT_FALSE(m_worker.IsImporting());

  ASSERT_TRUE(m_worker.CommitImport());
  // The start message is delivered by this pass of the event loop.
  QCoreApplication::processEvents();
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].Id(), WM_OPERATION_STARTED);
  EXPECT_EQ(recorder.messages[1].Operation(), EOperation::Import);
  // The start message was handled while the list still held the single old group; the five new
  // groups appear only after that, so listeners hear of the import before the old groups are
  // replaced.
  EXPECT_EQ(recorder.groupsSeen[1], 1u) << "the old group was freed before the windows let go of it";
  EXPECT_EQ(m_list.GetGroupCount(), 5u);
  // The first file of the first group that WritePairsReport writes.
  EXPECT_EQ(m_list.GetGroups()[0]->GetFiles()[0].GetName(), "f0.txt");
  EXPECT_EQ(m_stats.Lookup(".bin"), nullptr);
  ASSERT_NE(m_stats.Lookup(".txt"), nullptr);
  // 5 groups of two .txt files give 10 files.
  EXPECT_EQ(m_stats.Lookup(".txt")->GetFileCount(), 10);
  EXPECT_TRUE(m_log.IsEmpty());
  // The commit also resets the scan's file count and elapsed time.
  EXPECT_EQ(m_scan.GetFileCount(), 0);
  EXPECT_EQ(m_scan.GetElapsedText(), "00:00:00");

  // A second commit finds nothing left to take over and leaves the five groups in place.
  EXPECT_FALSE(m_worker.CommitImport()) << "what was read is taken over once";
  EXPECT_EQ(m_list.GetGroupCount(), 5u);
}

// An import asked for while a scan is sending its end waits for that end, so that the windows hear the scan end
// before the import takes over the results, never the other way round; one asked for while the end is held back
// is refused as a running scan.
TEST_F(XmlImportThreadTest, AnImportTakesOverOnlyAfterTheScanBeforeItHasSentItsEnd) {
  const std::string report = MakeReport(2);
  m_dir.WriteFile("tree/a.txt", "same");
  m_dir.WriteFile("tree/b.txt", "same");
  m_scanProject.ScanPaths.RemoveAll();
  m_scanProject.ScanPaths.Add(m_dir / "tree", 1);
  m_scanProject.MatchOptions.MatchFileNames = 0;
  HubListener recorder({WM_OPERATION_STARTED, WM_OPERATION_FINISHED, WM_IMPORT_DONE});
  std::atomic<bool> holdOnce{true};
  std::atomic<bool> holding{false};
  CWinEvent endReleased{true, false};
  // The hook holds the scan thread only the first time it runs, until endReleased is set, so the
  // scan's end message is held back. The exchange lets every later call pass straight through.
  m_scan.SetEndingHook([&] {
    if (!holdOnce.exchange(false)) return;
    holding = true;
    endReleased.Wait(INFINITE);
  });
  ASSERT_TRUE(m_scan.CreateThread());
  ASSERT_TRUE(m_scan.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return holding.load(); }));
  // In this gap the scan no longer counts as scanning, although its end has not been announced
  // yet.
  ASSERT_FALSE(m_scan.IsScanning());
  const CXmlImportThread::EStartResult inTheGap = m_worker.StartImport(report);
  EXPECT_EQ(inTheGap, CXmlImportThread::EStartResult::ScanRunning);
  // This branch still sets endReleased after the commit, so an import that should have been
  // refused ends in a wrong order at the check below instead of a hang.
  if (inTheGap == CXmlImportThread::EStartResult::Started) {
    // Taken over while the scan still holds its end back: the windows would hear it end afterwards.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
    ASSERT_TRUE(m_worker.CommitImport());
    endReleased.Set();
  } else {
    // Once the scan may announce its end, the import is started again and must run.
    endReleased.Set();
    ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
    ASSERT_TRUE(m_worker.CommitImport());
  }
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_OPERATION_FINISHED) == 1; }));
  m_scan.Shutdown();
  std::vector<std::pair<uint32_t, EOperation>> order;
  // Import-done messages are left out; only the order of starts and ends is compared.
  for (const HubMessage& message : recorder.messages)
    if (message.Id() != WM_IMPORT_DONE) order.emplace_back(message.Id(), message.Operation());
  const std::vector<std::pair<uint32_t, EOperation>> expected = {{WM_OPERATION_STARTED, EOperation::Scan},
                                                                 {WM_OPERATION_FINISHED, EOperation::Scan},
                                                                 {WM_OPERATION_STARTED, EOperation::Import}};
  EXPECT_EQ(order, expected);
}

TEST_F(XmlImportThreadTest, AFileThatCannotBeOpenedChangesNothing) {
  FillOldResults();
  Recorder recorder(m_list);
  // A missing file and a folder (the test's own) are both refused before any thread work, each
  // with an error text.
  const std::string cases[] = {m_dir / "missing.xml", m_dir.Path()};
  for (const std::string& path : cases) {
    EXPECT_EQ(m_worker.StartImport(path), CXmlImportThread::EStartResult::Unreadable) << path;
    EXPECT_FALSE(m_worker.GetStartErrorText().empty());
  }
  // An empty path has its own result.
  EXPECT_EQ(m_worker.StartImport(""), CXmlImportThread::EStartResult::NoPath);
  QCoreApplication::processEvents();
  // No refused start posts a message or touches the old results.
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_EQ(m_log.Count(), 1u);
  EXPECT_NE(m_stats.Lookup(".bin"), nullptr);
}

TEST_F(XmlImportThreadTest, AnImportThatFindsNoMemoryFailsWithTheReasonAndTheNextOneRuns) {
  const std::string report = MakeReport(3);
  FillOldResults();
  Recorder recorder(m_list);
  // Throwing std::bad_alloc from the hook on the worker thread stands for running out of memory
  // during the read.
  m_worker.SetBeforeRead([] { throw std::bad_alloc(); });
  ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
  EXPECT_EQ(recorder.messages[0].JobResult(), 0);
  const XmlImportOutcome outcome = m_worker.GetLastOutcome();
  EXPECT_EQ(outcome.status, EImportStatus::Failed);
  // The user's text for a read that ran out of memory.
  EXPECT_EQ(outcome.userErrorText, "内存不足，任务没有完成。");
  EXPECT_FALSE(m_worker.IsImporting());
  EXPECT_FALSE(m_worker.CommitImport()) << "the results stay as they were";
  EXPECT_EQ(m_list.GetGroupCount(), 1u);

  // The worker lives on for the next import.
  m_worker.SetBeforeRead(nullptr);
  ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
  // The recorder keeps the first import's message, so two done messages mean that the second
  // import has ended.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 2; }));
  ASSERT_TRUE(m_worker.CommitImport());
  EXPECT_EQ(m_list.GetGroupCount(), 3u);
}

TEST_F(XmlImportThreadTest, ASecondImportIsRefusedWhileOneRuns) {
  const std::string report = MakeReport(3);
  Recorder recorder(m_list);
  // The worker is held before its read, so the first import is surely still running when the
  // second is asked for.
  HoldBeforeRead();
  ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
  EXPECT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Busy);
  m_release.Set();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
  ASSERT_TRUE(m_worker.CommitImport());
  EXPECT_EQ(m_list.GetGroupCount(), 3u);
  // Pumping the loop more shows that the refused import posted no done message of its own.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(recorder.Count(WM_IMPORT_DONE), 1u);
}

TEST_F(XmlImportThreadTest, AnImportIsRefusedWhileAScanRuns) {
  const std::string report = MakeReport(2);
  m_dir.WriteFile("scan/a.txt", "x");
  m_scanProject.ScanPaths.Add(m_dir / "scan", 1);
  ASSERT_TRUE(m_scan.CreateThread());
  // With its pause gate paused, the scan stays running while the import is asked for.
  m_scan.PauseGate().Pause();
  ASSERT_TRUE(m_scan.StartScan());
  EXPECT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::ScanRunning);
  m_scan.Shutdown();
}

TEST_F(XmlImportThreadTest, ACancelBeforeTheReadStartsEndsItAsCancelled) {
  // 50 groups, so that a read left to run would have plenty to do.
  const std::string report = MakeReport(50);
  FillOldResults();
  Recorder recorder(m_list);
  // The worker is held before it reads, so the cancel surely comes first.
  HoldBeforeRead();
  ASSERT_EQ(m_worker.StartImport(report), CXmlImportThread::EStartResult::Started);
  EXPECT_TRUE(m_worker.Cancel());
  m_release.Set();
  ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_IMPORT_DONE) == 1; }));
  const HubMessage& done = recorder.messages.back();
  EXPECT_TRUE(done.JobCancelled());
  // A cancelled read still gives the result 1, unlike the 0 of a failure.
  EXPECT_EQ(done.JobResult(), 1);
  EXPECT_EQ(m_worker.GetLastOutcome().status, EImportStatus::Cancelled);
  EXPECT_EQ(m_worker.GetLastOutcome().groupCount, 0u);
  // Nothing is there to commit, because no group was read.
  EXPECT_FALSE(m_worker.CommitImport()) << "nothing of the report was read";
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_EQ(m_list.GetGroups()[0]->GetFiles()[0].GetName(), "old.bin");
  // Without a commit there is no start message, so listeners keep the old results.
  EXPECT_EQ(recorder.Count(WM_OPERATION_STARTED), 0u);
}

TEST_F(XmlImportThreadTest, ACancelDuringTheReadKeepsTheGroupsReadSoFar) {
  const std::string report = MakeReport(50);
  // The reader is driven directly on this thread, without the worker.
  CXmlReportReader reader(m_list, m_stats, m_log);
  reader.SetErrorFilePath(m_dir / "errs.txt");
  CCancelToken cancel;
  // The callback gets the zero-based index of each group after it is appended; a cancel at index 2
  // still keeps that third group, so three groups remain.
  reader.SetGroupAppended([&](size_t index) {
    if (index == 2) cancel.Cancel();
  });
  const XmlImportOutcome outcome = reader.Read(report, cancel);
  EXPECT_EQ(outcome.status, EImportStatus::Cancelled);
  EXPECT_EQ(outcome.groupCount, 3u);
  EXPECT_EQ(m_list.GetGroupCount(), 3u);
  // A cancel is no error: there is no error text, and the error file stays empty.
  EXPECT_TRUE(outcome.errorText.empty());
  EXPECT_EQ(TempDir::ReadFile(m_dir / "errs.txt"), "");
}

}  // namespace
