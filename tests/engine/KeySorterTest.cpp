// The sort stage: run boundaries, merge order, one key per file, temporary file failures and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/DupComparer.h"
#include "engine/DupList.h"
#include "engine/KeySorter.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Reads the stream back as text lines; a path that cannot be opened gives an empty vector, which
// the line-count check then reports.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

/** Adds `count` distinct files of two sizes whose names sort against the order they are added in. */
void AddSyntheticFiles(CKeySorter& sorter, int count) {
  // The number given to Numbered falls from count to 1, so the sort has work to do. Sizes
  // alternate: 9 for even i, 10 for odd i. The last argument i + 1 differs on every add, so no two
  // adds are taken as the same file, which the sorter would keep as one line.
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(sorter.Add(Numbered("f", count - i), "/d", i % 2 ? 10 : 9, 0, 1, i + 1));
}

/** Finishes the sort and checks that the stream holds `files` lines in order. */
std::unique_ptr<CDupFileTempStorage> FinishSorted(CKeySorter& sorter, int files) {
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void; callers check the returned pointer instead.
  std::unique_ptr<CDupFileTempStorage> stream = sorter.Finish();
  EXPECT_NE(stream, nullptr);
  if (!stream) return nullptr;
  const std::vector<std::string> lines = ReadLines(stream->GetPath());
  EXPECT_EQ(lines.size(), static_cast<size_t>(files));
  // Checks byte-wise string order of the whole lines.
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  return stream;
}

/** A scan that sorts by names and sizes into a temporary folder of its own. */
class KeySorter : public ::testing::Test {
 protected:
  // Each test has its own temporary folder, so TempRunFiles sees only what this sorter wrote
  // there.
  void SetUp() override {
    m_context.scan.settings.tempFolder = m_tmp.Path();
    m_context.scan.settings.match = NamesAndSizes();
  }

  TempDir m_tmp;
  TestScanContext m_context;
};

// One input size for the run test: how many files are added, how many runs have been written once
// the adds end, and how many keys are still held unwritten.
struct RunCase {
  int files;
  size_t runsAfterWalk;
  size_t pendingAfterWalk;
};

TEST_F(KeySorter, RunsHold4096KeysAndMergeIntoOneSortedStream) {
  // Traced with runs of 4096 keys. 4095 files fill no run, so none is written and all 4095 wait.
  // 4096 fill exactly one run. 8193 = 2 × 4096 + 1 writes two runs and leaves one key pending.
  for (const RunCase& c : {RunCase{4095, 0, 4095}, RunCase{4096, 1, 0}, RunCase{8193, 2, 1}}) {
    CKeySorter sorter(m_context.scan);
    AddSyntheticFiles(sorter, c.files);
    EXPECT_EQ(sorter.GetRunCount(), c.runsAfterWalk) << c.files;
    EXPECT_EQ(sorter.GetPendingKeyCount(), c.pendingAfterWalk) << c.files;
    const std::unique_ptr<CDupFileTempStorage> stream = FinishSorted(sorter, c.files);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(sorter.GetRunCount(), 0u);
    // Checked while the stream is still alive: neither the runs nor the stream leave a named file
    // in the folder.
    EXPECT_TRUE(TempRunFiles(m_tmp.Path()).empty()) << "runs and stream have no names";
    CDupList list;
    // Consuming the stream must not leave files behind either.
    ASSERT_TRUE(CDupComparer(m_context.scan, list).Compare(*stream, c.files));
    EXPECT_TRUE(TempRunFiles(m_tmp.Path()).empty());
  }
}

TEST_F(KeySorter, MoreRunsThanOneMergeTakesStillMergeCompletely) {
  CKeySorter sorter(m_context.scan);
  // 70 full runs plus 3 keys; only the line count and the order of the result are checked.
  const int files = 70 * static_cast<int>(CKeySorter::kRunKeys) + 3;
  AddSyntheticFiles(sorter, files);
  EXPECT_NE(FinishSorted(sorter, files), nullptr);
  EXPECT_TRUE(TempRunFiles(m_tmp.Path()).empty());
}

TEST_F(KeySorter, RunsOpenAtOnceStayWithinTheirShareHoweverManyAreWritten) {
  // Three hundred runs' worth of keys, more than any share of runs.
  constexpr size_t kRunKeys = 16;
  const int files = 300 * static_cast<int>(kRunKeys) + 5;
  // Runs of 16 keys make 300 runs cheap to produce; each share of runs is tried with a fresh
  // sorter.
  m_context.scan.settings.runKeys = kRunKeys;
  for (const size_t share : {DescriptorShares::kFewestRuns, size_t{8}, DescriptorShares::kMostRuns}) {
    SCOPED_TRACE(share);
    m_context.scan.settings.descriptors.runs = share;
    CKeySorter sorter(m_context.scan);
    size_t mostOpen = 0;
    // Open descriptors are sampled once per run's worth of adds (i = 0, 16, 32, …).
    for (int i = 0; i < files; ++i) {
      ASSERT_TRUE(sorter.Add(Numbered("f", files - i), "/d", i % 2 ? 10 : 9, 0, 1, i + 1));
      if (i % kRunKeys == 0) mostOpen = std::max(mostOpen, OpenDescriptorsUnder(m_tmp.Path()));
    }
    // Both the descriptors seen under the temp folder and the sorter's own peak count must stay
    // within the share, and keeping to it must not fail the scan.
    EXPECT_LE(mostOpen, share);
    EXPECT_NE(FinishSorted(sorter, files), nullptr);
    EXPECT_LE(sorter.GetMostRunsOpen(), share);
    EXPECT_FALSE(m_context.scan.HasFailed());
  }
}

// Identical arguments given twice count as one file: the stream holds a single line.
TEST_F(KeySorter, TheSameFileAddedTwiceIsOneLine) {
  CKeySorter sorter(m_context.scan);
  ASSERT_TRUE(sorter.Add("a", "/d", 3, 0, 1, 7));
  ASSERT_TRUE(sorter.Add("a", "/d", 3, 0, 1, 7));
  EXPECT_NE(FinishSorted(sorter, 1), nullptr);
}

// An empty sort is not an error: no stream, no failure and no log entry.
TEST_F(KeySorter, NoFileGivesNoStreamAndNoFailure) {
  CKeySorter sorter(m_context.scan);
  EXPECT_EQ(sorter.Finish(), nullptr);
  EXPECT_FALSE(m_context.scan.HasFailed());
  EXPECT_EQ(m_context.log.Count(), 0u);
}

TEST_F(KeySorter, RunWriteFailureEndsTheWorkWithOneErrorAndNoFilesLeft) {
  {
    CKeySorter sorter(m_context.scan);
    bool accepted = true;
    {
      // The size limit holds only inside this block. 5000 adds exceed one run of 4096 keys, so a
      // run write is attempted under the limit, and the loop stops at the first refused add.
      const FileSizeLimit limit(4096);
      ASSERT_TRUE(limit.IsSet());
      for (int i = 0; i < 5000 && accepted; ++i) accepted = sorter.Add(Numbered("file", i), "/d", 1, 0, 1, i + 1);
    }
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(m_context.scan.HasFailed());
    // Once failed, the sorter refuses further adds and Finish gives no stream; the whole failure
    // yields exactly one error event.
    EXPECT_FALSE(sorter.Add("later", "/d", 1, 0, 1, 99999));
    EXPECT_EQ(sorter.Finish(), nullptr);
    const std::vector<ScanEvent> events = m_context.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].severity, kScanEventError);
    EXPECT_NE(events[0].text.find("无法写入临时文件"), std::string::npos) << events[0].text;
  }
  // Checked after the sorter is destroyed at the end of the block.
  EXPECT_TRUE(TempRunFiles(m_tmp.Path()).empty());
  // The failure belongs to that scan: the next one on the same context starts sound.
  m_context.scan.Reset();
  CKeySorter next(m_context.scan);
  EXPECT_TRUE(next.Add("a", "/d", 1, 0, 1, 1));
  EXPECT_FALSE(m_context.scan.HasFailed());
}

TEST_F(KeySorter, UnusableTempFolderFailsTheScanInsteadOfAnEmptyResult) {
  // The folder does not exist. The result of Add is not checked; only the state after Finish is.
  m_context.scan.settings.tempFolder = m_tmp / "missing";
  CKeySorter sorter(m_context.scan);
  sorter.Add("a", "/d", 1, 0, 1, 1);
  EXPECT_EQ(sorter.Finish(), nullptr);
  EXPECT_TRUE(m_context.scan.HasFailed());
  const std::vector<ScanEvent> events = m_context.Events();
  ASSERT_EQ(events.size(), 1u);
  // Which folder, and why, in the program's words.
  EXPECT_EQ(events[0].text, "无法在临时文件夹 " + (m_tmp / "missing") + " 中建立排序用的临时文件：不存在")
      << events[0].text;
}

TEST_F(KeySorter, CancelStopsTheMerge) {
  {
    CKeySorter sorter(m_context.scan);
    AddSyntheticFiles(sorter, 3 * static_cast<int>(CKeySorter::kRunKeys));
    // Three runs' worth of keys, then a cancel before Finish: the merge yields no stream, and
    // cancelling does not count as a failure.
    m_context.scan.CancelToken().Cancel();
    EXPECT_EQ(sorter.Finish(), nullptr);
    EXPECT_FALSE(m_context.scan.HasFailed());
  }
  // The run files are gone once the sorter is destroyed.
  EXPECT_TRUE(TempRunFiles(m_tmp.Path()).empty());
}

}  // namespace
