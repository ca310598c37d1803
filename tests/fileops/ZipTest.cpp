// ZIP archives of marked files: written under a temporary name, checked, named, and only then the
// originals deleted; a cancel or a failure leaves nothing behind and deletes nothing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "fileops/ZipArchiveJob.h"
#include "fileops/ZipArchiveVerifier.h"
#include "fileops/ZipEntryName.h"
#include "tests/fileops/FileOpsFixture.h"

namespace {

// The verifier's expectation for one file: the entry name ZipEntryName makes from the path, zlib's
// CRC-32 of the content seeded by crc32(0, Z_NULL, 0), and the content length.
CZipExpectedEntry EntryOf(const std::string& path, const std::string& content) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()),
                          static_cast<uInt>(content.size()));
  return {ZipEntryName(path), static_cast<uint32_t>(crc), static_cast<int64_t>(content.size())};
}

/** The names in a folder, hidden ones (temporary archives) included. */
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted so comparisons do not depend on directory order; hidden temporary archives are listed
  // too, so a leftover one would show.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ZipEntryNameTest, NamesAreRelativeAndNeverClimbOut) {
  // Leading and doubled slashes and "." parts are dropped, and any ".." or a bare "/" gives an
  // empty name, so no entry can point above the archive's root; the two malformed byte sequences
  // fail the UTF-8 check.
  EXPECT_EQ(ZipEntryName("/home/u/a.txt"), "home/u/a.txt");
  EXPECT_EQ(ZipEntryName("//home/./u//a.txt"), "home/u/a.txt");
  EXPECT_EQ(ZipEntryName("/home/../etc/passwd"), "");
  EXPECT_EQ(ZipEntryName("/"), "");
  EXPECT_TRUE(IsValidUtf8("名称.txt"));
  EXPECT_FALSE(IsValidUtf8("bad\xff"));
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));
}

TEST(ZipJobTest, ArchiveIsCheckedThenNamedThenOriginalsDeleted) {
  TempDir dir;
  const std::string a = dir.WriteFile("src/a.txt", "alpha alpha alpha");
  const std::string b = dir.WriteFile("src/sub/b.bin", std::string(200000, 'b'));
  // An empty file whose name holds a pipe and a byte that is not valid UTF-8 is still archived.
  const std::string c = dir.WriteFile("src/odd|name\xff", "");
  const std::string zip = dir / "out/duplicates.zip";
  std::filesystem::create_directories(dir / "out");

  // With the third argument true the originals are deleted once the archive is checked; the
  // fourth, false, allows no replacing of an existing target.
  CZipArchiveJob job(zip, {ScannedFile(a), ScannedFile(b), ScannedFile(c)}, true, false);
  CCancelToken cancel;
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_TRUE(outcome.archiveWritten);
  EXPECT_EQ(outcome.ResultCode(), 0) << outcome.error;
  EXPECT_EQ(outcome.entries, 3u);
  EXPECT_EQ(outcome.deleted, 3u);
  std::string error;
  // Each entry's name, CRC-32 and size must match; afterwards the sources are gone and only the
  // finished archive is left, with no temporary file.
  EXPECT_TRUE(VerifyZipArchive(zip, {EntryOf(a, "alpha alpha alpha"), EntryOf(b, std::string(200000, 'b')),
                                     EntryOf(c, "")},
                               nullptr, &error))
      << error;
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
  EXPECT_FALSE(Exists(c));
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"duplicates.zip"});
}

TEST(ZipJobTest, VerifierCatchesAnArchiveThatDiffers) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "one");
  const std::string zip = dir / "x.zip";
  CCancelToken cancel;
  ASSERT_TRUE(CZipArchiveJob(zip, {ScannedFile(a)}, false, false).Run(cancel).archiveWritten);
  std::string error;
  EXPECT_FALSE(VerifyZipArchive(zip, {EntryOf(a, "two")}, nullptr, &error));
  // Wrong content fails, and so does expecting two entries where the archive holds one.
  EXPECT_FALSE(VerifyZipArchive(zip, {EntryOf(a, "one"), EntryOf(a, "one")}, nullptr, &error));
  // A flipped byte in the compressed data fails the CRC.
  std::string bytes = TempDir::ReadFile(zip);
  // A local file header is 30 fixed bytes followed by the name, so with no extra field this is the
  // first byte of the entry's data; XOR with 0x55 always changes it.
  const size_t dataStart = 30 + ZipEntryName(a).size();
  bytes[dataStart] = static_cast<char>(bytes[dataStart] ^ 0x55);
  dir.WriteFile("x.zip", bytes);
  EXPECT_FALSE(VerifyZipArchive(zip, {EntryOf(a, "one")}, nullptr, &error));
}

TEST(ZipJobTest, CancelDuringTheSecondFileLeavesNothingAndDeletesNothing) {
  TempDir dir;
  const std::string a = dir.WriteFile("src/a", "1");
  const std::string b = dir.WriteFile("src/b", "2");
  const std::string c = dir.WriteFile("src/c", "3");
  const std::string zip = dir.WriteFile("out/old.zip", "an older archive");

  CCancelToken cancel;
  CZipArchiveJob job(zip, {ScannedFile(a), ScannedFile(b), ScannedFile(c)}, true, true);
  std::vector<size_t> announced;
  job.SetAddingHandler([&](size_t index, const std::string&) {
    announced.push_back(index);
    // The handler is told of each file just before it is added; cancelling at index 1 means index
    // 2 is never announced, the older archive stays, no temporary file is left and no original is
    // deleted though deletion and replacement were both asked for.
    if (index == 1) cancel.Cancel();
  });
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.archiveWritten);
  EXPECT_EQ(announced, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(TempDir::ReadFile(zip), "an older archive");
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"old.zip"});
  EXPECT_TRUE(Exists(a) && Exists(b) && Exists(c));
}

TEST(ZipJobTest, TargetsThatWouldLoseDataAreRefused) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  const std::string existing = dir.WriteFile("exists.zip", "keep me");
  CCancelToken cancel;

  const CZipJobOutcome notReplaced = CZipArchiveJob(existing, {ScannedFile(a)}, true, false).Run(cancel);
  EXPECT_FALSE(notReplaced.archiveWritten);
  // An existing target without leave to replace gives result code 2 and is left as it was.
  EXPECT_EQ(notReplaced.ResultCode(), 2);
  EXPECT_EQ(TempDir::ReadFile(existing), "keep me");

  // Writing the archive over one of its own sources is refused even with replacing allowed, and no
  // temporary file is left.
  const CZipJobOutcome selfTarget = CZipArchiveJob(a, {ScannedFile(a)}, true, true).Run(cancel);
  EXPECT_FALSE(selfTarget.archiveWritten);
  EXPECT_EQ(TempDir::ReadFile(a), "A");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "exists.zip"}));
}

TEST(ZipJobTest, AnArchiveMadeMeanwhileAtTheTargetIsNeverOverwritten) {
  TempDir dir;
  const std::string a = dir.WriteFile("src/a", "aaa");
  const std::string zip = dir / "out/late.zip";
  ASSERT_TRUE(std::filesystem::create_directories(dir / "out"));
  CZipArchiveJob job(zip, {ScannedFile(a)}, true, false);
  // While the archive is still under its temporary name, a file appears at the target; the job
  // will not rename over it, so it fails with code 2 and the naming error, removes its temporary
  // file and deletes nothing.
  job.SetAddingHandler([&](size_t, const std::string&) { dir.WriteFile("out/late.zip", "made meanwhile"); });
  CCancelToken cancel;
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_FALSE(outcome.archiveWritten);
  EXPECT_EQ(outcome.ResultCode(), 2);
  EXPECT_EQ(outcome.error.rfind("无法命名 ZIP 文件：", 0), 0u) << outcome.error;
  EXPECT_EQ(TempDir::ReadFile(zip), "made meanwhile");
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"late.zip"});
  EXPECT_TRUE(Exists(a));
}

TEST(ZipJobTest, ChangedAndEmptyEntriesAreSkippedAndNeverDeleted) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "aaa");
  const std::string b = dir.WriteFile("b", "bbb");
  const CMarkedFile scannedA = ScannedFile(a);
  ReplaceFile(dir, "a", "AAA");
  CCancelToken cancel;
  // a was swapped after its scan and the middle entry is empty: neither is announced, only b is
  // archived and deleted, and a is the one failure, giving result code 1.
  CZipArchiveJob job(dir / "z.zip", {scannedA, CMarkedFile{}, ScannedFile(b)}, true, false);
  std::vector<size_t> announced;
  job.SetAddingHandler([&](size_t index, const std::string&) { announced.push_back(index); });
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_EQ(announced, (std::vector<size_t>{0, 2}));
  EXPECT_TRUE(outcome.archiveWritten);
  EXPECT_EQ(outcome.entries, 1u);
  EXPECT_EQ(outcome.ResultCode(), 1);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, a);
  EXPECT_EQ(TempDir::ReadFile(a), "AAA");
  EXPECT_FALSE(Exists(b));
}

TEST(ZipJobTest, UnwritableTargetFolderDeletesNothing) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "aaa");
  CCancelToken cancel;
  // The target folder does not exist: code 2, no archive, and the source stays.
  const CZipJobOutcome outcome = CZipArchiveJob(dir / "missing/z.zip", {ScannedFile(a)}, true, false).Run(cancel);
  EXPECT_FALSE(outcome.archiveWritten);
  EXPECT_EQ(outcome.ResultCode(), 2);
  EXPECT_TRUE(Exists(a));
}
