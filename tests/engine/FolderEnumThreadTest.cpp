// The scan thread end to end: messages in order, counters, refusals, cancel and pause.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <utility>

#include "engine/DupFileInfo.h"
#include "engine/DupFileTempStorage.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderEnumThread.h"
#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// The hub messages the recorder subscribes to. Any other message the scan sends is not recorded.
const uint32_t kScanMessages[] = {WM_OPERATION_STARTED,     WM_OPERATION_FINISHED,   WM_SCAN_FOLDER,
                                  WM_SCAN_COMPARE_STARTED,  WM_SCAN_ENUM_DONE,       WM_SCAN_COMPARE_PROGRESS,
                                  WM_DUP_GROUP_FOUND,       WM_SCAN_PATH_STARTED};

/** The temporary runs the process holds open: files in the temporary folder that have no name any more. */
size_t OpenTemporaryRuns() {
  // Each entry in /proc/self/fd is a link to what that descriptor opened. Linux adds " (deleted)"
  // to the target of an unlinked file, so unlinked files still open in the temporary folder are
  // counted.
  const std::string folder = CDupFileTempStorage::GetTempFolder();
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // rfind from position 0 only tests whether the target starts with the folder's path.
    if (!error && target.rfind(folder, 0) == 0 && target.find(" (deleted)") != std::string::npos) ++count;
  }
  return count;
}

class ScanThreadTest : public ::testing::Test {
 protected:
  // Starts from the project defaults but removes their scan and excluded paths, so each test adds
  // only its own. Subscribes the recorder to the scan messages on the shared hub and starts the
  // scan thread.
  void SetUp() override {
    m_project.SetDefaults();
    m_project.ScanPaths.RemoveAll();
    m_project.ExcludedPaths.RemoveAll();
    for (uint32_t id : kScanMessages) CNotifyHub::GetInstance().Subscribe(&m_recorder, id);
    ASSERT_TRUE(m_thread.CreateThread());
  }
  void TearDown() override {
    // The thread is shut down before the recorder unsubscribes, so nothing it still sends is
    // missed while the test ends.
    m_thread.Shutdown();
    CNotifyHub::GetInstance().Unsubscribe(&m_recorder);
  }

  // Runs one scan to its end and answers whether it was started.
  bool Scan() {
    // Clearing first means Count, Order and Last see only this scan's messages. PumpUntil runs
    // this thread's events so that queued messages reach the recorder.
    m_recorder.messages.clear();
    if (!m_thread.StartScan()) return false;
    EXPECT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 1; }));
    return true;
  }
  size_t Count(uint32_t id) const {
    return std::count_if(m_recorder.messages.begin(), m_recorder.messages.end(),
                         [id](const HubMessage& m) { return m.Id() == id; });
  }
  // The phases in the order they were announced (folder and progress messages left out).
  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> ids;
    for (const HubMessage& m : m_recorder.messages) {
      if (m.Id() == WM_SCAN_FOLDER || m.Id() == WM_SCAN_COMPARE_PROGRESS) continue;
      // Consecutive repeats of one id collapse into one, so a phase that sends several messages
      // appears once.
      if (ids.empty() || ids.back() != m.Id()) ids.push_back(m.Id());
    }
    return ids;
  }
  // The starts and ends that reached the window, in order.
  std::vector<uint32_t> StartsAndEnds() const {
    std::vector<uint32_t> ids;
    for (const HubMessage& m : m_recorder.messages)
      if (m.Id() == WM_OPERATION_STARTED || m.Id() == WM_OPERATION_FINISHED) ids.push_back(m.Id());
    return ids;
  }
  // Precondition: a message with this id was recorded. Searching from the end gives the most
  // recent one.
  const HubMessage& Last(uint32_t id) const {
    return *std::find_if(m_recorder.messages.rbegin(), m_recorder.messages.rend(),
                         [id](const HubMessage& m) { return m.Id() == id; });
  }

  TempDir m_dir;
  CProjectSettings m_project;
  CDupList m_list;
  // m_thread is declared after m_project and m_list, which it is given. Member order makes sure
  // both exist before the thread is built.
  CFolderEnumThread m_thread{m_project, m_list};
  ObjectRecorder m_recorder;
};

TEST_F(ScanThreadTest, FindsDuplicatesAndAnnouncesEveryPhaseInOrder) {
  // Names are not matched, so one.txt and two.txt (both "hello", 5 bytes) form the only group,
  // with a total of 10 bytes. three.txt has other contents, and four.dat has a size of its own.
  // The folders a/b and a/b/c give two folder messages. Of the three .txt files, two are
  // duplicates.
  m_dir.WriteFile("a/one.txt", "hello");
  m_dir.WriteFile("a/b/two.txt", "hello");
  m_dir.WriteFile("a/three.txt", "world");
  m_dir.WriteFile("a/b/c/four.dat", "12345678");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "a", 1);

  ASSERT_TRUE(Scan());
  EXPECT_EQ(Order(), (std::vector<uint32_t>{WM_OPERATION_STARTED, WM_SCAN_PATH_STARTED, WM_SCAN_ENUM_DONE,
                                            WM_SCAN_COMPARE_STARTED, WM_DUP_GROUP_FOUND, WM_OPERATION_FINISHED}));
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Completed);
  EXPECT_EQ(Last(WM_SCAN_COMPARE_STARTED).AcceptedFiles(), 4);
  EXPECT_EQ(Count(WM_SCAN_FOLDER), 2u);
  EXPECT_EQ(Count(WM_DUP_GROUP_FOUND), 1u);
  EXPECT_EQ(Last(WM_DUP_GROUP_FOUND).GroupIndex(), 0u);
  EXPECT_EQ(Last(WM_DUP_GROUP_FOUND).Operation(), EOperation::Scan);

  EXPECT_EQ(m_thread.GetFileCount(), 4);
  EXPECT_EQ(m_thread.GetFolderCount(), 2);
  EXPECT_EQ(m_thread.GetFilteredCount(), 0);
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_EQ(m_list.GetDuplicateCount(), 2);
  EXPECT_EQ(m_list.GetTotalSize(), 10);
  EXPECT_FALSE(m_thread.IsScanning());
  const CFileTypeInfo* txt = CFileTypeStats::GetInstance().Lookup(".txt");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->GetFileCount(), 3);
  EXPECT_EQ(txt->GetDupCount(), 2);
}

TEST_F(ScanThreadTest, OnAFirstStartTheComparisonReportsProgressEveryFifthLine) {
  for (int i = 0; i < 11; ++i) m_dir.WriteFile("a/f" + std::to_string(i) + ".txt", std::to_string(i));
  m_project.ScanPaths.Add(m_dir / "a", 1);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Last(WM_SCAN_COMPARE_STARTED).AcceptedFiles(), 11);
  EXPECT_EQ(Count(WM_SCAN_COMPARE_PROGRESS), 2u);  // at the first and the sixth of the ten lines after the first
}

// The checks run in order: no scan path, then an empty mask, then no match criterion. Each refused
// start sends no message at all. CheckProject gives the same text as the refusal. Setting
// MatchLastMod makes the project acceptable, and the refusal reason becomes empty.
TEST_F(ScanThreadTest, RefusesWithoutMaskMatchCriterionOrScanPathAndSendsNothing) {
  EXPECT_FALSE(Scan());
  EXPECT_EQ(m_thread.GetRefusalReason(), "工程中没有扫描路径。");
  m_project.ScanPaths.Add(m_dir.Path(), 1);
  m_project.Filter.SearchMask = "";
  EXPECT_FALSE(Scan());
  EXPECT_EQ(m_thread.GetRefusalReason(), "文件名掩码为空：没有文件可以匹配。");
  m_project.Filter.SearchMask = "*.*";
  m_project.MatchOptions = CFileMatchOptions{0, 0, 0, 0, 3};
  EXPECT_FALSE(Scan());
  EXPECT_EQ(m_thread.GetRefusalReason(), CFolderEnumThread::CheckProject(m_project));
  EXPECT_NE(m_thread.GetRefusalReason().find("没有选择匹配条件"), std::string::npos);
  EXPECT_TRUE(m_recorder.messages.empty());
  m_project.MatchOptions.MatchLastMod = 1;
  EXPECT_TRUE(Scan());
  EXPECT_EQ(m_thread.GetRefusalReason(), "");
}

// A path added with 0 is not walked. The scan still starts and ends, but no path-started message
// is sent and the outcome is NothingScanned.
TEST_F(ScanThreadTest, DisabledScanPathStillRunsAScanThatFindsNothing) {
  m_dir.WriteFile("x.txt", "same");
  m_dir.WriteFile("y.txt", "same");
  m_project.ScanPaths.Add(m_dir.Path(), 0);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Order(), (std::vector<uint32_t>{WM_OPERATION_STARTED, WM_SCAN_ENUM_DONE, WM_OPERATION_FINISHED}));
  EXPECT_EQ(m_list.GetGroupCount(), 0u);
  // Nothing was looked at, which is not the same as finding no duplicates.
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::NothingScanned);
}

// The missing path adds one entry to the error log. The other path is still walked, so the outcome
// stays Completed.
TEST_F(ScanThreadTest, AScanWithOneFolderToWalkIsCompleteEvenWhenAnotherIsMissing) {
  m_dir.WriteFile("x.txt", "same");
  m_project.ScanPaths.Add(m_dir / "missing", 1);
  m_project.ScanPaths.Add(m_dir.Path(), 1);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Completed);
  EXPECT_EQ(CScanErrorLog::GetInstance().Count(), 1u);
}

TEST_F(ScanThreadTest, CreationDatesOfFilesBeyondThePathLimitAreTheirBirthTimes) {
  // The file's full path is longer than PATH_MAX, so the test reaches it through StatxPath and
  // CPathAt rather than plain path calls.
  const std::string deep = MakeDeepFolder(m_dir.Path(), PATH_MAX + 100);
  WriteFileAt(deep, "deep.txt", "same");
  struct statx birth {};
  ASSERT_EQ(StatxPath(deep + "/deep.txt", STATX_BTIME, birth), 0);
  if (!(birth.stx_mask & STATX_BTIME)) GTEST_SKIP() << "the file system keeps no birth times";
  // The change time moves past the birth time; only the birth time lies in the range.
  const CPathAt at(deep + "/deep.txt");
  struct statx now {};
  // Each pass flips the group-read bit (0640 and 0600 in turn) to move the change time. It waits
  // 20 ms between passes, until the change time is later than the birth time.
  for (mode_t mode = 0640; StatxPath(deep + "/deep.txt", STATX_CTIME, now) == 0 &&
                           now.stx_ctime.tv_sec <= birth.stx_btime.tv_sec;
       mode ^= 0040) {
    QThread::msleep(20);
    ASSERT_EQ(::fchmodat(at.Folder(), at.Name(), mode, 0), 0);
  }
  // The range is the single second of the birth time. One file counted and none filtered shows the
  // date test used the birth time, not the change time.
  m_project.Filter.DateMatchType = 5;
  m_project.Filter.FromTime = birth.stx_btime.tv_sec;
  m_project.Filter.ToTime = birth.stx_btime.tv_sec;
  m_project.ScanPaths.Add(m_dir.Path(), 1);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(m_thread.GetFileCount(), 1);
  EXPECT_EQ(m_thread.GetFilteredCount(), 0);
}

TEST_F(ScanThreadTest, AHeldScanStopsAfterTheFilesAskedForUntilCancelled) {
  for (int i = 0; i < 50; ++i) m_dir.WriteFile("h/f" + std::to_string(i) + ".txt", "same");
  m_project.ScanPaths.Add(m_dir / "h", 1);
  std::atomic<int> holds{0};
  // The walk is held once 10 files are counted, and the callback runs when the hold begins.
  // Cancelling while held still ends the scan, with the outcome Cancelled.
  m_thread.SetHoldAfterFiles(10, [&] { ++holds; });
  m_recorder.messages.clear();
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return m_thread.PauseGate().IsHolding(); }));
  EXPECT_EQ(holds.load(), 1);
  EXPECT_EQ(m_thread.GetFileCount(), 10);
  m_thread.CancelScan();
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 1; }));
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Cancelled);
  m_thread.SetHoldAfterFiles(0, nullptr);
}

TEST_F(ScanThreadTest, AScanStoppedDuringTheComparisonCountsTheDuplicatesOfTheGroupsItKeeps) {
  // Thirty pairs of equal contents, each pair of its own size, one of each pair a .txt and one a .dat file.
  for (int i = 1; i <= 30; ++i) {
    m_dir.WriteFile("c/a" + std::to_string(i) + ".txt", std::string(static_cast<size_t>(i), 'x'));
    m_dir.WriteFile("c/b" + std::to_string(i) + ".dat", std::string(static_cast<size_t>(i), 'x'));
  }
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "c", 1);
  // The scan is stopped on its own thread as soon as the comparison reports duplicates: a receiver subscribed
  // there is reached at once, while the comparison waits.
  PlainRecorder stopper;
  // Cancels at the first progress message that reports duplicates. By then some groups are kept
  // and others are not yet found.
  stopper.onMessage = [&](const HubMessage& message) {
    if (message.DuplicateFiles() > 0) m_thread.CancelScan();
  };
  // The hold after the first file only serves as a hook on the scan thread. It subscribes the
  // stopper there and resumes the gate at once.
  m_thread.SetHoldAfterFiles(1, [&] {
    CNotifyHub::GetInstance().Subscribe(&stopper, WM_SCAN_COMPARE_PROGRESS);
    m_thread.PauseGate().Resume();
  });
  const bool started = Scan();
  // Unsubscribing before the assertions means a failed assertion cannot leave the stack-local
  // stopper subscribed to the hub.
  CNotifyHub::GetInstance().Unsubscribe(&stopper);
  ASSERT_TRUE(started);
  ASSERT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Cancelled);
  // A group count strictly between 0 and 30 shows the cancel landed partway through the
  // comparison.
  ASSERT_GT(m_list.GetGroupCount(), 0u);
  ASSERT_LT(m_list.GetGroupCount(), 30u);

  // The file-type statistics count as duplicates exactly the files of the groups the results keep.
  std::map<std::string, std::pair<int32_t, int64_t>> kept;
  // Adds up the count and bytes of the files in the kept groups, by extension. Each group pairs
  // one .txt with one .dat file of the same size, so both extensions appear.
  for (const auto& group : m_list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles()) {
      auto& [count, bytes] = kept[CFileTypeStats::ExtensionKey(file.GetName())];
      ++count;
      bytes += file.GetSize();
    }
  ASSERT_EQ(kept.size(), 2u);
  for (const char* extension : {".txt", ".dat"}) {
    SCOPED_TRACE(extension);
    const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(extension);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFileCount(), 30);
    EXPECT_EQ(info->GetDupCount(), kept[extension].first);
    EXPECT_EQ(info->GetDupSize(), kept[extension].second);
  }
}

TEST_F(ScanThreadTest, TheEndOfAScanReachesTheWindowsBeforeTheNextScanIsAnnounced) {
  m_dir.WriteFile("o/a.txt", "same");
  m_dir.WriteFile("o/b.txt", "same");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "o", 1);
  m_recorder.messages.clear();
  ASSERT_TRUE(m_thread.StartScan());
  // The scan ends and the thread waits for work while this thread handles no event: what the scan sent its
  // windows, its end included, still waits in their queue when the next scan starts.
  const QDeadlineTimer guard(kPumpGuardMs);
  while ((m_thread.IsScanning() || !m_thread.IdleEvent().IsSet()) && !guard.hasExpired()) QThread::msleep(1);
  ASSERT_FALSE(m_thread.IsScanning());
  // No finished message yet shows the first scan's messages are still queued for this thread.
  ASSERT_EQ(Count(WM_OPERATION_FINISHED), 0u);
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 2; }));
  // The first scan's end reaches the recorder before the second scan's start, even though both
  // were waiting in the queue.
  EXPECT_EQ(StartsAndEnds(), (std::vector<uint32_t>{WM_OPERATION_STARTED, WM_OPERATION_FINISHED, WM_OPERATION_STARTED,
                                                    WM_OPERATION_FINISHED}));
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
}

TEST_F(ScanThreadTest, AScanStartedWhileTheLastOneIsSendingItsEndIsRefusedUntilTheEndIsSent) {
  m_dir.WriteFile("g/a.txt", "same");
  m_dir.WriteFile("g/b.txt", "same");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "g", 1);
  // The first scan's thread is held where the scan is over but its end not yet sent.
  std::atomic<bool> holdOnce{true};
  std::atomic<bool> holding{false};
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  // Only the first call holds, because exchange clears holdOnce. The shared future is captured by
  // value and the flags by reference. The thread blocks where the scan is over but its end is not
  // yet sent.
  m_thread.SetEndingHook([&holdOnce, &holding, released] {
    if (!holdOnce.exchange(false)) return;
    holding = true;
    released.wait();
  });
  m_recorder.messages.clear();
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return holding.load(); }));
  // While held, IsScanning is already false, yet StartScan is refused and sends no message.
  ASSERT_FALSE(m_thread.IsScanning());
  const size_t before = m_recorder.messages.size();
  EXPECT_FALSE(m_thread.StartScan());
  EXPECT_EQ(m_thread.GetRefusalReason(), "扫描仍在进行。");
  EXPECT_EQ(m_recorder.messages.size(), before);
  release.set_value();
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 1; }));
  // Once the first end has been sent, a new start is accepted.
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 2; }));
  EXPECT_EQ(StartsAndEnds(), (std::vector<uint32_t>{WM_OPERATION_STARTED, WM_OPERATION_FINISHED, WM_OPERATION_STARTED,
                                                    WM_OPERATION_FINISHED}));
}

TEST_F(ScanThreadTest, RunningOutOfDescriptorsFailsTheScanWithTheReason) {
  m_dir.WriteFile("e/top.txt", "same");
  m_dir.WriteFile("e/sub/same.txt", "same");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "e", 1);
  // A first scan without the limit gives one group, so the later failure comes from the limit
  // alone.
  ASSERT_TRUE(Scan());
  ASSERT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Completed);
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  {
    // One descriptor left: the scan folder opens, its subfolder cannot.
    const DescriptorLimit limit(1);
    ASSERT_TRUE(limit.IsSet());
    ASSERT_TRUE(Scan());
  }
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Failed);
  EXPECT_EQ(Count(WM_SCAN_ENUM_DONE), 0u);
  EXPECT_EQ(Count(WM_SCAN_COMPARE_STARTED), 0u);
  // The one log entry carries the scan path followed by "/sub", with the error code for too many
  // open files. The walk fails before its end, so no enumeration-done or comparison message is
  // sent.
  const std::vector<CScanErrorEntry> events = CScanErrorLog::GetInstance().Entries();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "当扫描路径 " + (m_dir / "e") + " 时发生错误。/sub");
  EXPECT_EQ(events[0].severity, CScanErrorEntry::kError);
  EXPECT_TRUE(events[0].hasCode);
  EXPECT_EQ(events[0].errorCode, static_cast<uint32_t>(ERROR_TOO_MANY_OPEN_FILES));
}

TEST_F(ScanThreadTest, CountsFilteredSkippedAndExcludedEntries) {
  m_dir.WriteFile("s/keep.txt", "k");
  m_dir.WriteFile("s/drop.log", "d");
  m_dir.WriteFile("s/.hidden.txt", "h");
  m_dir.WriteFile("s/out/excluded.txt", "e");
  m_dir.WriteFile("s/sub/inner.txt", "i");
  // Only *.txt is accepted and subfolders are not entered. The excluded folder and .hidden.txt are
  // counted as skipped. Only sub is announced, so it gives the single folder message.
  m_project.Filter.SearchMask = "*.txt";
  m_project.Filter.SearchSubFolders = 0;
  m_project.ScanPaths.Add(m_dir / "s", 1);
  m_project.ExcludedPaths.Add(m_dir / "s/out", 1);
  ASSERT_TRUE(Scan());
  EXPECT_EQ(m_thread.GetFileCount(), 1);      // keep.txt; sub/ is announced but not entered
  EXPECT_EQ(m_thread.GetFilteredCount(), 1);  // drop.log
  EXPECT_EQ(m_thread.GetSkippedCount(), 2);   // .hidden.txt and the excluded folder
  EXPECT_EQ(m_thread.GetFolderCount(), 1);
  EXPECT_EQ(Count(WM_SCAN_FOLDER), 1u);
  EXPECT_EQ(Last(WM_SCAN_FOLDER).Path(), m_dir / "s/sub");
}

TEST_F(ScanThreadTest, CancelDuringTheWalkEndsWithoutComparisonAndLeavesNoTemporaryFiles) {
  for (int i = 0; i < 300; ++i) m_dir.WriteFile("t/f" + std::to_string(i) + ".txt", "same");
  m_project.ScanPaths.Add(m_dir / "t", 1);
  const size_t runsBefore = OpenTemporaryRuns();
  // Pausing before the start holds the walk early. An unchanged file count after 50 ms shows the
  // walk really is held.
  m_thread.PauseGate().Pause();
  m_recorder.messages.clear();
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return m_thread.PauseGate().IsHolding(); }));
  const int32_t heldAt = m_thread.GetFileCount();
  QThread::msleep(50);
  EXPECT_EQ(m_thread.GetFileCount(), heldAt);
  // Cancelling while held ends the scan with no comparison. The process holds as many open
  // temporary runs as before the scan.
  m_thread.CancelScan();
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 1; }));
  EXPECT_EQ(Count(WM_SCAN_ENUM_DONE), 0u);
  EXPECT_EQ(Count(WM_SCAN_COMPARE_STARTED), 0u);
  EXPECT_EQ(Last(WM_OPERATION_FINISHED).Outcome(), EScanOutcome::Cancelled);
  EXPECT_EQ(OpenTemporaryRuns(), runsBefore);
}

TEST_F(ScanThreadTest, PausedScanResumesAndFinishes) {
  m_dir.WriteFile("p/a.txt", "same");
  m_dir.WriteFile("p/b.txt", "same");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "p", 1);
  // The scan still counts as running while held at the gate. After Resume it goes on to find the
  // one group.
  m_thread.PauseGate().Pause();
  m_recorder.messages.clear();
  ASSERT_TRUE(m_thread.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return m_thread.PauseGate().IsHolding(); }));
  EXPECT_TRUE(m_thread.IsScanning());
  m_thread.PauseGate().Resume();
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_OPERATION_FINISHED) == 1; }));
  EXPECT_EQ(m_list.GetGroupCount(), 1u);
}

TEST_F(ScanThreadTest, UnreadableFolderIsAnEventAndTheScanGoesOn) {
  if (RunAsOrdinaryUser()) return;  // the super-user reads every folder
  m_dir.WriteFile("u/a.txt", "same");
  m_dir.WriteFile("u/locked/b.txt", "same");
  // Mode 0 makes the folder unreadable. The scan logs at least one error and still counts a.txt.
  chmod((m_dir / "u/locked").c_str(), 0);
  m_project.ScanPaths.Add(m_dir / "u", 1);
  ASSERT_TRUE(Scan());
  EXPECT_GE(CScanErrorLog::GetInstance().Count(), 1u);
  EXPECT_EQ(m_thread.GetFileCount(), 1);
}

TEST_F(ScanThreadTest, ANewScanStartsFromEmptyResults) {
  m_dir.WriteFile("r/a.txt", "same");
  m_dir.WriteFile("r/b.txt", "same");
  m_project.MatchOptions.MatchFileNames = 0;
  m_project.ScanPaths.Add(m_dir / "r", 1);
  ASSERT_TRUE(Scan());
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  // With b.txt gone, the second scan must show no group, so the first scan's results are not
  // carried over.
  std::filesystem::remove(m_dir / "r/b.txt");
  ASSERT_TRUE(Scan());
  EXPECT_EQ(m_list.GetGroupCount(), 0u);
  EXPECT_EQ(m_list.GetDuplicateCount(), 0);
}

TEST(ElapsedText, KeepsWholeDaysInTheHours) {
  EXPECT_EQ(CFolderEnumThread::FormatElapsed(0), "00:00:00");
  // 3725 seconds are 1 h 2 min 5 s. 90000 seconds stay 25 hours, because the hours do not wrap at
  // a day.
  EXPECT_EQ(CFolderEnumThread::FormatElapsed(3725), "01:02:05");
  EXPECT_EQ(CFolderEnumThread::FormatElapsed(90000), "25:00:00");
}

}  // namespace
