// The folded CRC-32 against zlib's: every length up to 300 at every alignment, large buffers, streaming in
// pieces of odd sizes, carried start values and random data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/Crc32.h"

namespace {

// Mt19937 with a fixed seed gives the same bytes on every run, so a failure can be reproduced.
// Only the low 8 bits of each 32-bit draw are kept.
std::vector<unsigned char> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> bytes(size);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

// The reference CRC comes from zlib's crc32_z, which takes a size_t length. Its unsigned long
// result is narrowed here; a CRC-32 always fits in 32 bits.
uint32_t Zlib(uint32_t crc, const unsigned char* data, size_t size) {
  return static_cast<uint32_t>(::crc32_z(crc, data, size));
}

/** Each method this processor can run, and what the program uses (Update). */
class Crc32Paths : public testing::TestWithParam<std::optional<CCrc32::Method>> {
 protected:
  // A parameter naming a method this processor cannot run skips the test rather than failing it.
  // The empty parameter stands for the program's own choice and is never skipped.
  void SetUp() override {
    if (GetParam() && !CCrc32::Available(*GetParam())) GTEST_SKIP() << "this processor lacks the instructions";
  }
  // Calls the named method when the parameter holds one, otherwise CCrc32::Update, so every test
  // body runs unchanged against each method.
  uint32_t Update(uint32_t crc, const void* data, size_t size) const {
    return GetParam() ? CCrc32::UpdateWith(*GetParam(), crc, data, size) : CCrc32::Update(crc, data, size);
  }
};

// 0xCBF43926 is the standard CRC-32 check value of "123456789". A null pointer with size 0 is
// accepted and leaves a start of 0 unchanged.
TEST_P(Crc32Paths, KnownValues) {
  const std::string abc = "abc";
  const std::string check = "123456789";
  EXPECT_EQ(Update(0, abc.data(), abc.size()), 0x352441C2u);
  EXPECT_EQ(Update(0, check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(Update(0, nullptr, 0), 0u);
  // 4096 zero bytes and 4096 bytes of 0xFF, well within the folding lanes.
  const std::vector<unsigned char> zeros(4096, 0);
  const std::vector<unsigned char> ones(4096, 0xFF);
  EXPECT_EQ(Update(0, zeros.data(), zeros.size()), Zlib(0, zeros.data(), zeros.size()));
  EXPECT_EQ(Update(0, ones.data(), ones.size()), Zlib(0, ones.data(), ones.size()));
}

TEST_P(Crc32Paths, EveryLengthUpTo300AtEveryAlignment) {
  // There are 364 bytes, so offset 63 plus length 300 still ends inside the buffer. The 64 offsets
  // cover every position relative to a 64-byte boundary.
  const std::vector<unsigned char> bytes = RandomBytes(300 + 64, 1);
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 300; ++length) {
      const unsigned char* at = bytes.data() + offset;
      // ASSERT stops at the first mismatch, so a broken path reports one offset and length instead
      // of up to 64 × 301 × 2 = 38,528 failures.
      ASSERT_EQ(Update(0, at, length), Zlib(0, at, length)) << "offset " << offset << " length " << length;
      // The CRC of earlier bytes carried in.
      ASSERT_EQ(Update(0x9E3779B9u, at, length), Zlib(0x9E3779B9u, at, length))
          << "offset " << offset << " length " << length;
    }
  }
}

TEST_P(Crc32Paths, LargeBuffers) {
  // That is 16 MiB plus 64 spare bytes, so the full 16 MiB read from offset 33 still stays inside
  // the buffer.
  const std::vector<unsigned char> bytes = RandomBytes((16 << 20) + 64, 2);
  // The odd extras (+7, +13) leave a remainder after any power-of-two block size, so the tail
  // handling is exercised on large inputs too.
  for (size_t length : {size_t{4096}, size_t{65536}, size_t{65536 + 7}, size_t{(1 << 20) + 13}, size_t{16 << 20}}) {
    for (size_t offset : {size_t{0}, size_t{1}, size_t{15}, size_t{33}}) {
      const unsigned char* at = bytes.data() + offset;
      EXPECT_EQ(Update(0, at, length), Zlib(0, at, length)) << "offset " << offset << " length " << length;
    }
  }
}

TEST_P(Crc32Paths, PiecesOfOddSizesGiveTheCrcOfTheWhole) {
  const std::vector<unsigned char> bytes = RandomBytes(3 << 20, 3);
  // The zlib CRC of all 3 MiB at once is what the piecewise calls must reach.
  const uint32_t whole = Zlib(0, bytes.data(), bytes.size());
  const std::vector<std::vector<size_t>> patterns = {{1},           {3, 5, 7},        {15, 16, 17},       {63, 64, 65},
                                                     {127, 1, 129}, {1000, 4097, 31}, {65535, 13, 262145}};
  for (const std::vector<size_t>& pattern : patterns) {
    uint32_t crc = 0;
    size_t pos = 0;
    for (size_t i = 0; pos < bytes.size(); ++i) {
      // Piece sizes cycle through the pattern, and the last piece is clipped to what is left. For
      // example, {3, 5, 7} over 10 bytes gives 3, 5, then min(7, 2) = 2. No pattern holds 0, so
      // pos always advances and the loop ends.
      const size_t piece = std::min(pattern[i % pattern.size()], bytes.size() - pos);
      crc = Update(crc, bytes.data() + pos, piece);
      pos += piece;
    }
    EXPECT_EQ(crc, whole) << "pieces starting " << pattern.front();
  }
}

TEST_P(Crc32Paths, RandomLengthsOffsetsAndStartValues) {
  const std::vector<unsigned char> bytes = RandomBytes(1 << 20, 4);
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    // Offsets run 0..4095 and the length is below the bytes left after the offset, so every call
    // stays in bounds. Start values span all 32 bits.
    const size_t offset = random() % 4096;
    const size_t length = random() % (bytes.size() - offset);
    const uint32_t start = static_cast<uint32_t>(random());
    ASSERT_EQ(Update(start, bytes.data() + offset, length), Zlib(start, bytes.data() + offset, length))
        << "offset " << offset << " length " << length << " start " << start;
  }
}

// There are four instances: the three methods forced, plus nullopt for whatever CCrc32::Update
// picks on this processor.
INSTANTIATE_TEST_SUITE_P(Crc32, Crc32Paths,
                         testing::Values(std::optional(CCrc32::Method::Tables), std::optional(CCrc32::Method::Folding),
                                         std::optional(CCrc32::Method::WideFolding), std::nullopt),
                         [](const testing::TestParamInfo<std::optional<CCrc32::Method>>& info) -> std::string {
                           // Gives each instance a readable name; the empty parameter is reported
                           // as "Chosen", and "Unknown" covers any enum value outside the switch.
                           if (!info.param) return "Chosen";
                           switch (*info.param) {
                             case CCrc32::Method::Tables: return "Tables";
                             case CCrc32::Method::Folding: return "Folding";
                             case CCrc32::Method::WideFolding: return "WideFolding";
                           }
                           return "Unknown";
                         });

#if defined(__x86_64__)
TEST(Crc32, FoldsWhereTheProcessorCan) {
  // Folding must be available exactly when the processor reports both PCLMULQDQ and SSE4.1. The
  // chosen method must differ from Tables exactly then, and whatever is chosen must itself be
  // available.
  const bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  EXPECT_EQ(CCrc32::Available(CCrc32::Method::Folding), folding);
  EXPECT_EQ(CCrc32::Chosen() != CCrc32::Method::Tables, folding);
  EXPECT_TRUE(CCrc32::Available(CCrc32::Chosen()));
}
#endif

TEST(Crc32, ContentHashTextIsTheFoldedValueLowestByteFirst) {
  const std::vector<unsigned char> bytes = RandomBytes(100000, 6);
  const std::unique_ptr<CContentHash> hash = CContentHash::Make(HASH_CRC32);
  // Fed in uneven pieces, as reads of a file come.
  hash->Update(bytes.data(), 70001);
  hash->Update(bytes.data() + 70001, 29999);
  const uint32_t value = Zlib(0, bytes.data(), bytes.size());
  // Eight hex digits plus the terminating null.
  char text[9];
  // Each byte of the CRC is printed as two upper-case hex digits, lowest byte first. For example,
  // 0x12345678 becomes "78563412".
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                value >> 24);
  EXPECT_EQ(hash->FinalText(), text);
}

}  // namespace
