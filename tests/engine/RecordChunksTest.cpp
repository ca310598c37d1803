// The chunked records of a block: order across chunk boundaries, truncation and taking records out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RecordChunks.h"

namespace {

constexpr size_t K = CRecordChunks::kChunkRecords;

std::string Name(size_t i) {
  std::string name = "f";
  name += std::to_string(i);
  return name;
}

CDupFileInfo Numbered(size_t i) { return CDupFileInfo(Name(i), "/d", 17, 0, 1, i + 1); }

TEST(RecordChunks, RecordsKeepTheirOrderAndPlaceAcrossChunks) {
  CRecordChunks block;
  for (size_t i = 0; i < 2 * K + 5; ++i) block.push_back(Numbered(i));
  const CDupFileInfo* first = &block[0];
  const CDupFileInfo* last = &block[K - 1];
  for (size_t i = 2 * K + 5; i < 3 * K + 1; ++i) block.push_back(Numbered(i));
  ASSERT_EQ(block.size(), 3 * K + 1);
  // Growing never moves a record already held.
  EXPECT_EQ(&block[0], first);
  EXPECT_EQ(&block[K - 1], last);
  for (const size_t i : {size_t{0}, K - 1, K, 2 * K, 3 * K}) EXPECT_EQ(block[i].GetInode(), i + 1) << i;

  for (const size_t count : {3 * K + 1, 2 * K, K + 1, size_t{1}, size_t{0}}) {
    SCOPED_TRACE(count);
    block.Truncate(count);
    ASSERT_EQ(block.size(), count);
    if (count != 0) {
      EXPECT_EQ(block[count - 1].GetInode(), count);
    }
  }
  EXPECT_TRUE(block.empty());
  block.push_back(Numbered(7));
  EXPECT_EQ(block.front().GetInode(), 8u);
}

TEST(RecordChunks, WantedRecordsAreTakenWholeInAnyOrder) {
  CRecordChunks block;
  for (size_t i = 0; i < 3 * K; ++i) block.push_back(Numbered(i));
  // The middle chunk holds none of them; the others are emptied out of order.
  const std::vector<uint32_t> wanted = {static_cast<uint32_t>(2 * K + 3), 0, static_cast<uint32_t>(K - 1),
                                        static_cast<uint32_t>(3 * K - 1)};
  block.Want(wanted);
  for (const uint32_t i : wanted) {
    const CDupFileInfo record = block.Take(i);
    EXPECT_EQ(record.GetInode(), i + 1u);
    EXPECT_EQ(record.GetFullPath(), "/d/" + Name(i));
  }
  EXPECT_EQ(block.size(), 3 * K);
}

}  // namespace
