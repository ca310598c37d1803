// Hash texts of known inputs, read sizes, refused special files and per-operation cancel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/FileHasher.h"
#include "tests/support/TempDir.h"

namespace {

// One known input together with the expected text of each hash type, written as upper-case
// hexadecimal.
struct Vector {
  std::string content;
  const char* crc32;
  const char* adler32;
  const char* md5;
  const char* sha1;
};

// Reference digests from zlib and Python's hashlib; CRC32 bytes lowest first, Adler-32 highest first.
const std::vector<Vector>& Vectors() {
  // Built once, on first use, as a function-local static. The inputs range from empty to just over
  // 64 KiB.
  static const std::vector<Vector> vectors = {
      {"", "00000000", "00000001", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "C2412435", "024D0127", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"The quick brown fox jumps over the lazy dog", "39A34F41", "5BDC0FDA", "9E107D9D372BB6826BD81D3542A419D6",
       "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
      {std::string(1024, 'a'), "B997557C", "F3788410", "C9A34CFC85D982698C6AC89F76071ABD",
       "8ECA554631DF9EAD14510E1A70AE48C70F9B9384"},
      {std::string(65537, 'a'), "5F7176C5", "33980611", "B3C6FC238E908636E53AABD5AD830CF7",
       "586AAA528651947187CC00D1F6F6D46FD622D304"},
  };
  return vectors;
}

TEST(FileHasher, KnownDigestsOfKnownTexts) {
  TempDir dir;
  for (const Vector& v : Vectors()) {
    // Each file is named after its length, so the five inputs get distinct names in one folder.
    // SCOPED_TRACE adds that length to any failure.
    const std::string path = dir.WriteFile(std::to_string(v.content.size()) + ".txt", v.content);
    SCOPED_TRACE(v.content.size());
    EXPECT_EQ(CFileHasher::HashFile(path, HASH_CRC32, nullptr).hash, v.crc32);
    EXPECT_EQ(CFileHasher::HashFile(path, HASH_MD5, nullptr).hash, v.md5);
    EXPECT_EQ(CFileHasher::HashFile(path, HASH_ADLER32, nullptr).hash, v.adler32);
    EXPECT_EQ(CFileHasher::HashFile(path, HASH_SHA1, nullptr).hash, v.sha1);
  }
}

TEST(FileHasher, CrcTextIsTheValueLowestByteFirst) {
  TempDir dir;
  // The CRC-32 of "abc" is 0x352441C2.
  EXPECT_EQ(CFileHasher::HashFile(dir.WriteFile("abc", "abc"), HASH_CRC32, nullptr).hash, "C2412435");
}

TEST(FileHasher, DigestDoesNotDependOnTheReadSize) {
  TempDir dir;
  // 70001 bytes is not a multiple of 7, 1024 or 65536, so every read size above 1 ends with a
  // partial last block. 1 MiB is larger than the whole file.
  std::string content(70001, '\0');
  // A fixed seed and multiplier give the same pseudo-random bytes on every run. Each byte is taken
  // from the top bits of the state.
  uint32_t x = 12345;
  for (char& c : content) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  const std::string path = dir.WriteFile("random.bin", content);
  for (HashType type : {HASH_CRC32, HASH_MD5, HASH_ADLER32, HASH_SHA1}) {
    // The digest from the default read size is the reference that every other read size must
    // reproduce.
    const HashOutcome whole = CFileHasher::HashFile(path, type, nullptr);
    ASSERT_EQ(whole.status, HashStatus::Done);
    for (size_t readSize : {size_t{1}, size_t{7}, size_t{1024}, size_t{65536}, size_t{1} << 20}) {
      const HashOutcome pieces = CFileHasher::HashFile(path, type, nullptr, {}, readSize);
      EXPECT_EQ(pieces.hash, whole.hash) << "type " << type << " read size " << readSize;
    }
  }
}

// A FIFO with no writer would block a plain open. A FIFO, a character device and a folder must
// each come back at once as FileError, with an error text and no hash.
TEST(FileHasher, SpecialFilesAreRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null"), dir.Path()}) {
    const HashOutcome outcome = CFileHasher::HashFile(path, HASH_MD5, nullptr);
    EXPECT_EQ(outcome.status, HashStatus::FileError) << path;
    EXPECT_TRUE(outcome.hash.empty());
    EXPECT_FALSE(outcome.errorText.empty());
  }
}

// The outcome keeps the errno value and a text that names the missing file.
TEST(FileHasher, MissingFileIsAnErrorWithItsReason) {
  TempDir dir;
  const HashOutcome outcome = CFileHasher::HashFile(dir / "gone.txt", HASH_CRC32, nullptr);
  EXPECT_EQ(outcome.status, HashStatus::FileError);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_NE(outcome.errorText.find("gone.txt"), std::string::npos);
  EXPECT_TRUE(outcome.hash.empty());
}

// A cancel stays set on the token. Every later call with it returns Cancelled, even for a file
// that was hashed successfully before the cancel.
TEST(FileHasher, CancelSetBetweenFilesIsKeptForTheNextFiles) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "first");
  const std::string b = dir.WriteFile("b", "second");
  CCancelToken cancel;
  ASSERT_EQ(CFileHasher::HashFile(a, HASH_SHA1, &cancel).status, HashStatus::Done);
  cancel.Cancel();
  EXPECT_EQ(CFileHasher::HashFile(b, HASH_SHA1, &cancel).status, HashStatus::Cancelled);
  EXPECT_EQ(CFileHasher::HashFile(a, HASH_SHA1, &cancel).status, HashStatus::Cancelled);
  EXPECT_TRUE(cancel.IsCancelled());
}

// The progress callback cancels after the first 4096-byte block of a 40960-byte file. Exactly one
// callback shows that the token is checked after each block and that no further block is read.
TEST(FileHasher, CancelDuringTheReadEndsAfterTheBlockWithNoHash) {
  TempDir dir;
  const std::string path = dir.WriteFile("big", std::string(10 * 4096, 'x'));
  CCancelToken cancel;
  int blocks = 0;
  const HashOutcome outcome = CFileHasher::HashFile(
      path, HASH_MD5, &cancel,
      [&](uint64_t) {
        ++blocks;
        cancel.Cancel();
      },
      4096);
  EXPECT_EQ(outcome.status, HashStatus::Cancelled);
  EXPECT_TRUE(outcome.hash.empty());
  EXPECT_EQ(blocks, 1);
}

// The scan's token is cancelled and the calculator's is not. Hashing with the calculator's token
// still succeeds, and it leaves the scan's token as it was.
TEST(FileHasher, OwnTokenIsUntouchedByTheScansCancel) {
  TempDir dir;
  const std::string path = dir.WriteFile("abc", "abc");
  CCancelToken scan;
  scan.Cancel();
  CCancelToken calculator;
  EXPECT_EQ(CFileHasher::HashFile(path, HASH_ADLER32, &calculator).hash, "024D0127");
  EXPECT_TRUE(scan.IsCancelled());
  EXPECT_EQ(CFileHasher::HashFile(path, HASH_ADLER32, &scan).status, HashStatus::Cancelled);
}

TEST(FileHasher, UnknownTypeGivesNoHash) {
  TempDir dir;
  const std::string path = dir.WriteFile("abc", "abc");
  // -1, 4 and 7 are not known types. Each gets BadType and an empty hash.
  for (int stored : {-1, 4, 7}) {
    const auto type = static_cast<HashType>(stored);
    EXPECT_FALSE(IsKnownHashType(stored));
    const HashOutcome outcome = CFileHasher::HashFile(path, type, nullptr);
    EXPECT_EQ(outcome.status, HashStatus::BadType);
    EXPECT_TRUE(outcome.hash.empty());
  }
}

}  // namespace
