// The comparison stage: grouping blocks, progress, unreadable lines and cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DupComparer.h"
#include "engine/DupList.h"
#include "engine/HubMessage.h"
#include "engine/KeySorter.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/TempDir.h"

namespace {

// One file as the sorter takes it: name, folder, size, modification time and inode.
struct Synthetic {
  const char* name;
  const char* folder;
  int64_t size;
  int64_t time;
  uint64_t inode;
};

/** Sorts the files by the context's settings and compares the stream into `list`. */
bool SortAndCompare(TestScanContext& context, const std::vector<Synthetic>& files, CDupList& list) {
  // The sorter turns the files into a sorted stream in the temp folder. Finish returns that
  // stream, or null on failure.
  CKeySorter sorter(context.scan);
  for (const Synthetic& f : files) EXPECT_TRUE(sorter.Add(f.name, f.folder, f.size, f.time, 1, f.inode));
  const std::unique_ptr<CDupFileTempStorage> stream = sorter.Finish();
  EXPECT_NE(stream, nullptr);
  // Returns false when no stream came back, otherwise the comparer's own result. The file count is
  // passed along with the stream; the progress test below shows the counter starting from it.
  return stream && CDupComparer(context.scan, list).Compare(*stream, static_cast<int32_t>(files.size()));
}

// Runs one comparison and returns each group as its files' full paths. Along the way it checks
// that every record points back at its group, and that the list's duplicate count and total size
// equal the sums over the groups.
std::vector<std::vector<std::string>> Group(const std::vector<Synthetic>& files, const MatchOptions& options) {
  TempDir tmp;
  TestScanContext context;
  context.scan.settings.tempFolder = tmp.Path();
  context.scan.settings.match = options;
  PlainRecorder announced;
  // Only group announcements are recorded, so the count and order checks below see nothing else.
  context.hub.Subscribe(&announced, WM_DUP_GROUP_FOUND);
  CDupList list;
  EXPECT_TRUE(SortAndCompare(context, files, list));
  std::vector<std::vector<std::string>> groups;
  int32_t count = 0;
  int64_t total = 0;
  for (const auto& group : list.GetGroups()) {
    std::vector<std::string> paths;
    for (const CDupFileInfo& file : group->GetFiles()) {
      paths.push_back(file.GetFullPath());
      EXPECT_EQ(file.GetGroup(), group.get());
      total += file.GetSize();
    }
    count += static_cast<int32_t>(paths.size());
    groups.push_back(paths);
  }
  EXPECT_EQ(list.GetDuplicateCount(), count);
  EXPECT_EQ(list.GetTotalSize(), total);
  // Each group is announced once, by its index in the list, as found by a scan.
  EXPECT_EQ(announced.messages.size(), groups.size());
  for (size_t i = 0; i < announced.messages.size(); ++i) {
    EXPECT_EQ(announced.messages[i].GroupIndex(), i);
    EXPECT_EQ(announced.messages[i].Operation(), EOperation::Scan);
  }
  return groups;
}

TEST(DupComparer, GroupsAreWholeBlocksOfSharedProperties) {
  // With only names matched, the three "n" files group although their sizes differ, and "m" stays
  // alone.
  MatchOptions namesOnly;
  namesOnly.sizes = namesOnly.contents = false;
  // Same name in three folders, sizes apart; another name between them in sort order.
  EXPECT_EQ(Group({{"n", "/x", 1, 0, 1}, {"m", "/x", 1, 0, 2}, {"n", "/y", 2, 0, 3}, {"n", "/z", 3, 0, 4}},
                  namesOnly),
            (std::vector<std::vector<std::string>>{{"/x/n", "/y/n", "/z/n"}}));

  MatchOptions sizesAndTimes;
  // Sizes and times: "a" and "c" share size 5 and time 100. "b" differs in time and "d" in size,
  // so only the first two group.
  sizesAndTimes.names = sizesAndTimes.contents = false;
  sizesAndTimes.lastMod = true;
  EXPECT_EQ(Group({{"a", "/d", 5, 100, 1}, {"b", "/d", 5, 200, 2}, {"c", "/d", 5, 100, 3}, {"d", "/d", 50, 100, 4}},
                  sizesAndTimes),
            (std::vector<std::vector<std::string>>{{"/d/a", "/d/c"}}));

  // A single line forms nothing; two records of one inode are one file.
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}}, NamesAndSizes()).empty());
  // Both records carry inode 1, so they count as one file, and a group of one is never formed.
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}, {"a", "/e", 5, 0, 1}}, NamesAndSizes()).empty());
}

TEST(DupComparer, NoMatchedPropertyGroupsNothing) {
  MatchOptions nothing;
  // With every property switched off, even files that differ in name and size must not be grouped
  // together as a whole block.
  nothing.names = nothing.sizes = nothing.lastMod = nothing.contents = false;
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}, {"b", "/d", 6, 0, 2}}, nothing).empty());
}

// Builds `files` records all named "same" with size 4, each in its own folder with its own inode,
// so they all share one key. Returns the duplicate-file count each progress message carried.
std::vector<int32_t> ProgressCalls(int files, int32_t step) {
  TempDir tmp;
  TestScanContext context;
  context.scan.settings.tempFolder = tmp.Path();
  context.scan.settings.match = NamesAndSizes();
  context.scan.settings.progressStep = step;
  PlainRecorder progress;
  context.hub.Subscribe(&progress, WM_SCAN_COMPARE_PROGRESS);
  std::vector<std::string> folders;
  // Every folder text is pushed before any c_str is taken below, so the vector no longer
  // reallocates and those pointers stay valid until the sort is done.
  for (int i = 0; i < files; ++i) folders.push_back("/d" + std::to_string(i));
  std::vector<Synthetic> same;
  for (size_t i = 0; i < folders.size(); ++i) same.push_back({"same", folders[i].c_str(), 4, 0, i + 1});
  CDupList list;
  SortAndCompare(context, same, list);
  std::vector<int32_t> calls;
  for (const HubMessage& message : progress.messages) calls.push_back(message.DuplicateFiles());
  return calls;
}

TEST(DupComparer, ProgressEveryStepOfComparedLines) {
  // Twelve files, step 5: the counter runs 12..22 over the 11 compared lines and is sent at 15 and 20.
  EXPECT_EQ(ProgressCalls(12, 5).size(), 2u);
  // A single file leaves no line to compare, so no progress message is sent.
  EXPECT_TRUE(ProgressCalls(1, 5).empty());
  // A stored step of 0 is taken as 1 and the comparison still ends.
  EXPECT_EQ(ProgressCalls(12, 0).size(), 11u);
}

// The stream is written while names and sizes are matched, then lastMod is switched on so the line
// no longer parses. The comparison still succeeds and reports exactly one warning with error code
// 0.
TEST(DupComparer, UnreadableStreamLineIsAWarningAndSkipped) {
  TempDir tmp;
  TestScanContext context;
  context.scan.settings.tempFolder = tmp.Path();
  context.scan.settings.match = NamesAndSizes();
  CKeySorter sorter(context.scan);
  sorter.Add("a", "/d", 3, 0, 1, 1);
  const std::unique_ptr<CDupFileTempStorage> stream = sorter.Finish();
  ASSERT_NE(stream, nullptr);
  // The line no longer reads as a key of these options.
  context.scan.settings.match.lastMod = true;
  CDupList list;
  EXPECT_TRUE(CDupComparer(context.scan, list).Compare(*stream, 1));
  const std::vector<ScanEvent> events = context.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "并行重复比较对象从流 (3|a|/d|0|1:1) 失败");
  EXPECT_EQ(events[0].severity, kScanEventWarning);
  EXPECT_TRUE(events[0].hasCode);
  EXPECT_EQ(events[0].errorCode, 0);
}

// Ten files of size 1 whose names repeat with i % 5 could form five groups; the subscriber cancels
// on the first announcement.
TEST(DupComparer, CancelStopsTheComparisonAfterTheGroupInHand) {
  TempDir tmp;
  TestScanContext context;
  context.scan.settings.tempFolder = tmp.Path();
  context.scan.settings.match = NamesAndSizes();
  std::vector<Synthetic> files;
  std::vector<std::string> names, folders;
  for (int i = 0; i < 10; ++i) {
    names.push_back(Numbered("n", i % 5));
    folders.push_back("/d" + std::to_string(i));
  }
  for (size_t i = 0; i < 10; ++i) files.push_back({names[i].c_str(), folders[i].c_str(), 1, 0, i + 1});
  PlainRecorder announced;
  // Cancelling from inside the announcement means the comparer sees the stop only after the group
  // it just announced.
  announced.onMessage = [&](const HubMessage&) { context.scan.CancelToken().Cancel(); };
  context.hub.Subscribe(&announced, WM_DUP_GROUP_FOUND);
  CDupList list;
  SortAndCompare(context, files, list);
  EXPECT_EQ(announced.messages.size(), 1u);
  EXPECT_EQ(list.GetGroupCount(), 1u);
  // After the cancel, no temporary run file is left in the folder.
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
}

}  // namespace
