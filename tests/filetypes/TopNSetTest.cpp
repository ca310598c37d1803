// The bounded set of the largest keys: capacity, ties at the boundary, order, clamping.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "filetypes/TopNSet.h"

namespace {

struct TopNCase {
  const char* name;
  int64_t capacity;
  std::vector<uint32_t> keys;      // ids are the positions
  std::vector<size_t> expectedIds;  // largest key first, equal keys by arrival
};

class TopNSetTable : public ::testing::TestWithParam<TopNCase> {};

TEST_P(TopNSetTable, KeepsTheLargestKeys) {
  const TopNCase& param = GetParam();
  TopNSet set;
  set.Reset(param.capacity);
  // Each key goes in with its index as its id, so the expected ids tell which arrivals survived
  // and in what order.
  for (size_t i = 0; i < param.keys.size(); ++i) set.Put(param.keys[i], i);
  std::vector<size_t> ids;
  for (const TopNSet::Entry& entry : set.SortedDescending()) ids.push_back(entry.id);
  EXPECT_EQ(ids, param.expectedIds);
}

// Each case is named by its name field. With a capacity of 10, only key 1 (id 4) of the eleven is
// dropped. In the tie case, the later 5 (id 2) replaces the earlier one. 0x80000000 outranks
// 0x7FFFFFFF only because keys compare as unsigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopNSetTable,
    ::testing::Values(
        TopNCase{"NoneWhenCapacityIsZero", 0, {5, 9, 1}, {}},
        TopNCase{"ElevenIntoTenDropsTheSmallest", 10, {7, 3, 11, 9, 1, 4, 8, 10, 6, 5, 2}, {2, 7, 3, 6, 0, 8, 9, 5, 1, 10}},
        TopNCase{"LaterEntryWinsATieAtTheBoundary", 2, {9, 5, 5}, {0, 2}},
        TopNCase{"SmallerThanAllHeldIsDropped", 2, {9, 5, 4}, {0, 1}},
        TopNCase{"AllKeysZeroKeepTheLatest", 2, {0, 0, 0}, {1, 2}},
        TopNCase{"FewerThanCapacityAllKeptInOrder", 10, {1, 3, 2}, {1, 2, 0}},
        TopNCase{"UnsignedKeysAboveTwoToThe31", 1, {0x7FFFFFFFu, 0x80000000u}, {1}}),
    [](const ::testing::TestParamInfo<TopNCase>& info) { return std::string(info.param.name); });

// A capacity of 2^32 is cut to kMaxCapacity and a negative one to 0. After that, Put keeps
// nothing.
TEST(TopNSet, CapacityIsClampedSoACorruptSettingCannotExhaustMemory) {
  TopNSet set;
  set.Reset(int64_t{1} << 32);
  EXPECT_EQ(set.Capacity(), static_cast<size_t>(TopNSet::kMaxCapacity));
  set.Reset(-7);
  EXPECT_EQ(set.Capacity(), 0u);
  set.Put(3, 0);
  EXPECT_EQ(set.Size(), 0u);
}

}  // namespace
