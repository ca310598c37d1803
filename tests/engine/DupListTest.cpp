// The duplicate list: purge, shared folder texts, take-over, and finding missing files.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DupList.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Gives a list one group of two files in "/o", so a later ReplaceWith has content to replace.
void AddModelGroupForPurge(CDupList& list) {
  auto group = std::make_unique<CDupGroup>();
  group->AddFile(CDupFileInfo("old1", "/o", 1, 0));
  group->AddFile(CDupFileInfo("old2", "/o", 1, 0));
  list.AppendGroup(std::move(group));
}

TEST(DupList, PurgeDropsGroupsLeftWithOneFileAndRecounts) {
  TempDir dir;
  CDupList list;
  for (const char* pair : {"a", "b", "c"}) {
    auto group = std::make_unique<CDupGroup>();
    for (int i = 1; i <= 2; ++i) {
      const std::string name = Numbered(pair, i);
      dir.WriteFile(name, "12345");
      // Every file is written with 5 bytes, matching the recorded size, so the purge finds them
      // present.
      group->AddFile(CDupFileInfo(name, dir.Path(), 5, 0));
    }
    list.AppendGroup(std::move(group));
  }
  EXPECT_EQ(list.GetDuplicateCount(), 6);
  std::filesystem::remove(dir / "b2");
  // Removing "b2" leaves group b with one file, so the whole group goes. The remaining four files
  // add up to 4 × 5 = 20 bytes.
  EXPECT_EQ(list.PurgeMissingFiles(), 1u);
  ASSERT_EQ(list.GetGroupCount(), 2u);
  EXPECT_EQ(list.GetGroups()[0]->GetFiles()[0].GetName(), "a1");
  EXPECT_EQ(list.GetGroups()[1]->GetFiles()[0].GetName(), "c1");
  EXPECT_EQ(list.GetDuplicateCount(), 4);
  EXPECT_EQ(list.GetTotalSize(), 20);
}

TEST(DupList, FilesOfOneFolderShareOneFolderTextAndAReplacementTakesTheGroupsOver) {
  CDupList staged;
  for (int g = 0; g < 3; ++g) {
    auto group = std::make_unique<CDupGroup>();
    group->AddFile(CDupFileInfo(Numbered("f", g), std::string("/photos"), 1, 0));
    group->AddFile(CDupFileInfo(Numbered("f", g), std::string("/backup"), 1, 0));
    staged.AppendGroup(std::move(group));
  }
  // The identity of a shared folder text: every "/photos" record across the groups shares it, and
  // the "/backup" records do not.
  const void* photos = staged.GetGroups()[0]->GetFiles()[0].GetSharedFolder().Identity();
  for (const auto& group : staged.GetGroups()) {
    EXPECT_EQ(group->GetFiles()[0].GetSharedFolder().Identity(), photos);
    EXPECT_NE(group->GetFiles()[1].GetSharedFolder().Identity(), photos);
  }

  CDupList live;
  AddModelGroupForPurge(live);
  // The live list takes over the staged groups in place of its own. Its records point at groups
  // now in the live list, and the staged list is left empty.
  live.ReplaceWith(staged);
  EXPECT_EQ(live.GetGroupCount(), 3u);
  EXPECT_EQ(live.GetDuplicateCount(), 6);
  EXPECT_EQ(live.GetGroups()[2]->GetFiles()[1].GetFolder(), "/backup");
  EXPECT_EQ(live.GetGroups()[2]->GetFiles()[1].GetGroup(), live.GetGroups()[2].get());
  EXPECT_EQ(staged.GetGroupCount(), 0u);
  EXPECT_EQ(staged.GetDuplicateCount(), 0);
}

TEST(DupList, MissingFilesFoundOnSeveralThreadsAreTheOnesGoneInListOrder) {
  TempDir dir;
  CDupList list;
  std::vector<uint8_t> expected;
  // Enough groups that every thread takes several blocks of them.
  for (int g = 0; g < 3000; ++g) {
    auto group = std::make_unique<CDupGroup>();
    for (int copy = 0; copy < 2 + g % 2; ++copy) {
      const std::string name = Numbered("f", g) + "_" + std::to_string(copy);
      // A file is never written when (g * 7 + copy) % 5 == 0; for example g = 0, copy 0 is
      // missing. Expected holds 1 at exactly those places, in list order.
      const bool kept = (g * 7 + copy) % 5 != 0;
      if (kept) dir.WriteFile(name, "x");
      expected.push_back(kept ? 0 : 1);
      group->AddFile(CDupFileInfo(name, dir.Path(), 1, 0));
    }
    list.AppendGroup(std::move(group));
  }
  std::atomic<size_t> done{0};
  // Four threads with a progress counter and one thread without must give the same flags in list
  // order, and the counter reaches every file.
  EXPECT_EQ(list.FindMissingFiles(4, nullptr, &done), expected);
  EXPECT_EQ(done.load(), expected.size());
  EXPECT_EQ(list.FindMissingFiles(1), expected);

  CCancelToken stop;
  stop.Cancel();
  EXPECT_EQ(list.FindMissingFiles(4, &stop), std::vector<uint8_t>(expected.size(), 0)) << "a stop before the start looks at nothing";
}

}  // namespace
