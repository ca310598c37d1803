// The duplicate list: run boundaries, merge order, grouping blocks, progress, failures, cancel and purge.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DupList.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

MatchOptions NamesAndSizes() {
  MatchOptions options;
  options.contents = false;
  return options;
}

/** A prefix followed by a number. */
std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

/** Adds `count` distinct files of two sizes whose names sort against the order they are added in. */
void AddSyntheticFiles(CDupList& list, int count) {
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(list.AddFoundFile(Numbered("f", count - i), "/d", i % 2 ? 10 : 9, 0, 1, i + 1));
}

struct RunCase {
  int files;
  size_t runsAfterWalk;
  size_t pendingAfterWalk;
};

TEST(DupList, RunsHold4096KeysAndMergeIntoOneSortedStream) {
  for (const RunCase& c : {RunCase{4095, 0, 4095}, RunCase{4096, 1, 0}, RunCase{8193, 2, 1}}) {
    TempDir tmp;
    CDupList list;
    list.SetTempFolder(tmp.Path());
    list.SetMatchOptions(NamesAndSizes());
    AddSyntheticFiles(list, c.files);
    EXPECT_EQ(list.GetRunCount(), c.runsAfterWalk) << c.files;
    EXPECT_EQ(list.GetPendingKeyCount(), c.pendingAfterWalk) << c.files;
    ASSERT_TRUE(list.FinishRuns());
    EXPECT_EQ(list.GetRunCount(), 0u);
    EXPECT_TRUE(TempRunFiles(tmp.Path()).empty()) << "runs and stream have no names";
    const std::vector<std::string> lines = ReadLines(list.GetStreamPath());
    EXPECT_EQ(lines.size(), static_cast<size_t>(c.files));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    ASSERT_TRUE(list.CompareSortedStream(c.files));
    EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
  }
}

TEST(DupList, MoreRunsThanOneMergeTakesStillMergeCompletely) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  list.SetMatchOptions(NamesAndSizes());
  const int files = 70 * static_cast<int>(CDupList::kRunKeys) + 3;
  AddSyntheticFiles(list, files);
  ASSERT_TRUE(list.FinishRuns());
  const std::vector<std::string> lines = ReadLines(list.GetStreamPath());
  EXPECT_EQ(lines.size(), static_cast<size_t>(files));
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
}

TEST(DupList, TheSameFileAddedTwiceIsOneLine) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  list.SetMatchOptions(NamesAndSizes());
  ASSERT_TRUE(list.AddFoundFile("a", "/d", 3, 0, 1, 7));
  ASSERT_TRUE(list.AddFoundFile("a", "/d", 3, 0, 1, 7));
  ASSERT_TRUE(list.FinishRuns());
  EXPECT_EQ(ReadLines(list.GetStreamPath()).size(), 1u);
}

struct Synthetic {
  const char* name;
  const char* folder;
  int64_t size;
  int64_t time;
  uint64_t inode;
};

std::vector<std::vector<std::string>> Group(const std::vector<Synthetic>& files, const MatchOptions& options) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  list.SetMatchOptions(options);
  for (const Synthetic& f : files) EXPECT_TRUE(list.AddFoundFile(f.name, f.folder, f.size, f.time, 1, f.inode));
  EXPECT_TRUE(list.FinishRuns());
  EXPECT_TRUE(list.CompareSortedStream(static_cast<int32_t>(files.size())));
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
  return groups;
}

TEST(DupList, GroupsAreWholeBlocksOfSharedProperties) {
  MatchOptions namesOnly;
  namesOnly.sizes = namesOnly.contents = false;
  // Same name in three folders, sizes apart; another name between them in sort order.
  EXPECT_EQ(Group({{"n", "/x", 1, 0, 1}, {"m", "/x", 1, 0, 2}, {"n", "/y", 2, 0, 3}, {"n", "/z", 3, 0, 4}},
                  namesOnly),
            (std::vector<std::vector<std::string>>{{"/x/n", "/y/n", "/z/n"}}));

  MatchOptions sizesAndTimes;
  sizesAndTimes.names = sizesAndTimes.contents = false;
  sizesAndTimes.lastMod = true;
  EXPECT_EQ(Group({{"a", "/d", 5, 100, 1}, {"b", "/d", 5, 200, 2}, {"c", "/d", 5, 100, 3}, {"d", "/d", 50, 100, 4}},
                  sizesAndTimes),
            (std::vector<std::vector<std::string>>{{"/d/a", "/d/c"}}));

  // A single line forms nothing; two records of one inode are one file.
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}}, NamesAndSizes()).empty());
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}, {"a", "/e", 5, 0, 1}}, NamesAndSizes()).empty());
}

TEST(DupList, NoMatchedPropertyGroupsNothing) {
  MatchOptions nothing;
  nothing.names = nothing.sizes = nothing.lastMod = nothing.contents = false;
  EXPECT_TRUE(Group({{"a", "/d", 5, 0, 1}, {"b", "/d", 6, 0, 2}}, nothing).empty());
}

std::vector<int32_t> ProgressCalls(int files, int32_t step) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  list.SetMatchOptions(NamesAndSizes());
  std::vector<int32_t> calls;
  list.SetProgressHandler([&calls](int32_t count) { calls.push_back(count); }, step);
  for (int i = 0; i < files; ++i) list.AddFoundFile("same", "/d" + std::to_string(i), 4, 0, 1, i + 1);
  list.FinishRuns();
  list.CompareSortedStream(files);
  return calls;
}

TEST(DupList, ProgressEveryStepOfComparedLines) {
  // Twelve files, step 5: the counter runs 12..22 over the 11 compared lines and is sent at 15 and 20.
  EXPECT_EQ(ProgressCalls(12, 5).size(), 2u);
  EXPECT_TRUE(ProgressCalls(1, 5).empty());
  // A stored step of 0 is taken as 1 and the comparison still ends.
  EXPECT_EQ(ProgressCalls(12, 0).size(), 11u);
}

TEST(DupList, UnreadableStreamLineIsAWarningAndSkipped) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  std::vector<ScanEvent> events;
  list.SetEventSink([&events](const ScanEvent& event) { events.push_back(event); });
  list.SetMatchOptions(NamesAndSizes());
  list.AddFoundFile("a", "/d", 3, 0, 1, 1);
  list.FinishRuns();
  MatchOptions timeLeading = NamesAndSizes();
  timeLeading.lastMod = true;
  list.SetMatchOptions(timeLeading);  // the line no longer reads as a key of these options
  EXPECT_TRUE(list.CompareSortedStream(1));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "并行重复比较对象从流 (3|a|/d|0|1:1) 失败");
  EXPECT_EQ(events[0].severity, kScanEventWarning);
  EXPECT_TRUE(events[0].hasCode);
  EXPECT_EQ(events[0].errorCode, 0);
}

TEST(DupList, RunWriteFailureEndsTheWorkWithOneErrorAndNoFilesLeft) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  std::vector<ScanEvent> events;
  list.SetEventSink([&events](const ScanEvent& event) { events.push_back(event); });
  list.SetMatchOptions(NamesAndSizes());
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool accepted = true;
  for (int i = 0; i < 5000 && accepted; ++i) accepted = list.AddFoundFile(Numbered("file", i), "/d", 1, 0, 1, i + 1);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(list.HasFailed());
  EXPECT_FALSE(list.AddFoundFile("later", "/d", 1, 0, 1, 99999));
  EXPECT_FALSE(list.FinishRuns());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].severity, kScanEventError);
  EXPECT_NE(events[0].text.find("could not be written"), std::string::npos);
  list.DeleteTempStorages();
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
  list.Reset();
  EXPECT_FALSE(list.HasFailed());
}

TEST(DupList, UnusableTempFolderFailsTheScanInsteadOfAnEmptyResult) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp / "missing");
  std::vector<ScanEvent> events;
  list.SetEventSink([&events](const ScanEvent& event) { events.push_back(event); });
  list.SetMatchOptions(NamesAndSizes());
  list.AddFoundFile("a", "/d", 1, 0, 1, 1);
  EXPECT_FALSE(list.FinishRuns());
  EXPECT_TRUE(list.HasFailed());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].text.find("GetTempFileName"), std::string::npos);
}

TEST(DupList, CancelStopsTheMergeAndTheComparison) {
  TempDir tmp;
  CDupList list;
  list.SetTempFolder(tmp.Path());
  list.SetMatchOptions(NamesAndSizes());
  AddSyntheticFiles(list, 3 * static_cast<int>(CDupList::kRunKeys));
  list.Cancel();
  EXPECT_FALSE(list.FinishRuns());
  list.DeleteTempStorages();
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());

  list.Reset();
  EXPECT_FALSE(list.IsCancelled());
  for (int i = 0; i < 10; ++i) list.AddFoundFile(Numbered("n", i % 5), "/d" + std::to_string(i), 1, 0, 1, i + 1);
  int announced = 0;
  list.SetGroupFoundHandler([&](CDupGroup&) {
    ++announced;
    list.Cancel();
  });
  ASSERT_TRUE(list.FinishRuns());
  list.CompareSortedStream(10);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(list.GetGroupCount(), 1u);
  EXPECT_TRUE(TempRunFiles(tmp.Path()).empty());
}

TEST(DupList, PurgeDropsGroupsLeftWithOneFileAndRecounts) {
  TempDir dir;
  CDupList list;
  for (const char* pair : {"a", "b", "c"}) {
    auto group = std::make_unique<CDupGroup>();
    for (int i = 1; i <= 2; ++i) {
      const std::string name = Numbered(pair, i);
      dir.WriteFile(name, "12345");
      group->AddFile(CDupFileInfo(name, dir.Path(), 5, 0));
    }
    list.AppendGroup(std::move(group));
  }
  EXPECT_EQ(list.GetDuplicateCount(), 6);
  std::filesystem::remove(dir / "b2");
  EXPECT_EQ(list.PurgeMissingFiles(), 1u);
  ASSERT_EQ(list.GetGroupCount(), 2u);
  EXPECT_EQ(list.GetGroups()[0]->GetFiles()[0].GetName(), "a1");
  EXPECT_EQ(list.GetGroups()[1]->GetFiles()[0].GetName(), "c1");
  EXPECT_EQ(list.GetDuplicateCount(), 4);
  EXPECT_EQ(list.GetTotalSize(), 20);
}

}  // namespace
