// The records of a group: in the storage a list's store gives it, moved to storage of its own when they outgrow
// it, removed in order; and the store's groups, each with its records behind it, apart from every other group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/DupList.h"
#include "engine/GroupStore.h"

namespace {

std::string Name(size_t i) { return "file-with-a-longer-name-" + std::to_string(i); }

CDupFileInfo Record(size_t i) { return CDupFileInfo(Name(i), "/d" + std::to_string(i % 3), 17, 0, 1, i + 1); }

/** Every record in order, named and numbered as Record made it, and pointing back at `group`. */
void ExpectRecords(const CDupGroup& group, const std::vector<size_t>& numbers) {
  ASSERT_EQ(group.GetFileCount(), numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(group.GetFiles()[i].GetName(), Name(numbers[i]));
    EXPECT_EQ(group.GetFiles()[i].GetInode(), numbers[i] + 1);
    EXPECT_EQ(group.GetFiles()[i].GetGroup(), &group);
  }
}

TEST(DupGroup, RecordsOutgrowingTheGivenStorageMoveToTheirOwnInOrderAndRemovalsKeepTheOrder) {
  for (const size_t given : {size_t{0}, size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE("room for " + std::to_string(given));
    CGroupStore store;
    CGroupStore::GroupPtr group = store.NewGroup(given);
    const auto* behind = reinterpret_cast<const CDupFileInfo*>(group.get() + 1);
    std::vector<size_t> numbers;
    for (size_t i = 0; i < 7; ++i) {
      group->AddFile(Record(i));
      numbers.push_back(i);
      if (i < given) {
        EXPECT_EQ(group->GetFiles().data(), behind) << "the records stay behind the group while they fit";
      }
      ExpectRecords(*group, numbers);
    }
    EXPECT_NE(group->GetFiles().data(), behind);

    EXPECT_EQ(group->RemoveFilesIf([](const CDupFileInfo& file) { return file.GetInode() % 3 == 1; }), 3u);
    ExpectRecords(*group, {1, 2, 4, 5});
    group->Clear();
    EXPECT_EQ(group->GetFileCount(), 0u);
    group->AddFile(Record(9));
    ExpectRecords(*group, {9});
  }
}

TEST(DupGroup, RemovalsFromTheGivenStorageKeepTheRestThere) {
  CGroupStore store;
  CGroupStore::GroupPtr group = store.NewGroup(4);
  for (size_t i = 0; i < 4; ++i) group->AddFile(Record(i));
  EXPECT_EQ(group->RemoveFilesIf([](const CDupFileInfo& file) { return file.GetInode() == 1; }), 1u);
  ExpectRecords(*group, {1, 2, 3});
  EXPECT_EQ(group->GetFiles().data(), reinterpret_cast<const CDupFileInfo*>(group.get() + 1));
  group->AddFile(Record(8));
  ExpectRecords(*group, {1, 2, 3, 8});
}

TEST(DupGroup, GroupsOfTheListLieBehindOneAnotherWithoutOverlapAcrossChunksAndLargeGroups) {
  CDupList list;
  // Sizes that fill several chunks, with groups too large for a chunk between them.
  const size_t large = CGroupStore::kChunkBytes / sizeof(CDupFileInfo);
  std::vector<size_t> sizes;
  for (size_t g = 0; g < 3000; ++g) sizes.push_back(g % 500 == 7 ? large + g : 2 + g % 3);
  size_t next = 0;
  for (const size_t size : sizes) {
    const size_t first = next;
    list.AppendGroup(size, [first](size_t i) { return Record(first + i); });
    next += size;
  }
  ASSERT_EQ(list.GetGroupCount(), sizes.size());
  EXPECT_EQ(list.GetDuplicateCount(), static_cast<int32_t>(next));
  std::vector<std::pair<uintptr_t, uintptr_t>> spans;
  next = 0;
  for (size_t g = 0; g < sizes.size(); ++g) {
    const CDupGroup& group = *list.GetGroups()[g];
    std::vector<size_t> numbers(sizes[g]);
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = next + i;
    next += sizes[g];
    ExpectRecords(group, numbers);
    EXPECT_EQ(group.GetFiles().data(), reinterpret_cast<const CDupFileInfo*>(&group + 1));
    spans.emplace_back(reinterpret_cast<uintptr_t>(&group),
                       reinterpret_cast<uintptr_t>(group.GetFiles().data() + group.GetFileCount()));
  }
  std::sort(spans.begin(), spans.end());
  for (size_t s = 1; s < spans.size(); ++s) EXPECT_LE(spans[s - 1].second, spans[s].first) << s;
}

}  // namespace
