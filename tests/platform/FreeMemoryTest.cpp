// Freed heap memory handed back: the process's resident pages drop, although the heap keeps a block above them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/FreeMemory.h"

namespace {

/** The process's resident bytes, from /proc/self/statm. */
long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(statm);
  return resident * ::sysconf(_SC_PAGESIZE);
}

/**
 * A new block of `size` bytes, every byte written. The block escapes to code the compiler cannot see, so that no
 * compiler may leave out the allocation or the writes (an allocation freed unread may be taken away whole).
 */
char* WrittenBlock(size_t size) {
  char* block = new char[size];
  std::memset(block, 1, size);
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

TEST(FreeMemory, FreedBlocksBelowALiveOneLeaveTheResidentSet) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a sanitizer's allocator keeps freed blocks in its own quarantine and hands memory back its own way";
#endif
  // 64 MiB in blocks small enough to come from the heap, then one block above them that stays: freeing the
  // others leaves their pages to the process until they are handed back.
  constexpr size_t kBlock = 1000;
  constexpr size_t kBlocks = (size_t{64} << 20) / kBlock;
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) blocks.emplace_back(WrittenBlock(kBlock));
  const std::unique_ptr<char[]> above(WrittenBlock(kBlock));
  blocks.clear();
  blocks.shrink_to_fit();
  const long before = ResidentBytes();
  ReturnFreeMemory();
  const long after = ResidentBytes();
  ASSERT_GT(before, 0);
  EXPECT_LT(after, before - (long{32} << 20)) << before << " -> " << after;
}

}  // namespace
