// ZIP archives of marked files: written under a temporary name, checked, named, and only then the
// originals deleted; a cancel or a failure leaves nothing behind and deletes nothing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>

#include "engine/IHubReceiver.h"
#include "engine/NotifyHub.h"
#include "results/ZipArchiveJob.h"
#include "results/ZipArchiveVerifier.h"
#include "results/ZipEntryName.h"
#include "results/ZipFilesDlg.h"
#include "results/ZipMarkedAction.h"
#include "tests/results/FileOpsFixture.h"

namespace {

CZipExpectedEntry EntryOf(const std::string& path, const std::string& content) {
  // zlib's CRC-32 of the content, seeded with crc32(0, Z_NULL, 0), the value a ZIP entry records.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.data()),
                          static_cast<uInt>(content.size()));
  // The entry name comes from ZipEntryName, so the expectation names each entry as the job does.
  return {ZipEntryName(path), static_cast<uint32_t>(crc), static_cast<int64_t>(content.size())};
}

/** The names in a folder, hidden ones (temporary archives) included. */
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted because directory_iterator yields names in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

/** Calls a function for each WM_ZIP_ADDING_FILE it receives. */
class AddingWatcher : public QObject, public IHubReceiver {
 public:
  explicit AddingWatcher(std::function<void(size_t)> onAdding) : m_onAdding(std::move(onAdding)) {
    // Subscribes on construction and unsubscribes in the destructor, so the hub stops calling the
    // watcher once it is gone.
    CNotifyHub::GetInstance().Subscribe(this, WM_ZIP_ADDING_FILE, true);
  }
  ~AddingWatcher() override { CNotifyHub::GetInstance().Unsubscribe(this); }
  void OnHubMessage(const HubMessage& message) override { m_onAdding(message.FileIndex()); }

 private:
  std::function<void(size_t)> m_onAdding;
};

}  // namespace

TEST(ZipEntryNameTest, NamesAreRelativeAndNeverClimbOut) {
  // Leading slashes are dropped. Empty and "." segments collapse, so the second path gives the
  // same name.
  EXPECT_EQ(ZipEntryName("/home/u/a.txt"), "home/u/a.txt");
  EXPECT_EQ(ZipEntryName("//home/./u//a.txt"), "home/u/a.txt");
  // A path with ".." gives an empty name instead of one that could leave the extraction folder,
  // and so does the bare root.
  EXPECT_EQ(ZipEntryName("/home/../etc/passwd"), "");
  EXPECT_EQ(ZipEntryName("/"), "");
  EXPECT_TRUE(IsValidUtf8("名称.txt"));
  EXPECT_FALSE(IsValidUtf8("bad\xff"));
  // Two byte strings that are not valid UTF-8 are both rejected.
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));
}

TEST(ZipJobTest, ArchiveIsCheckedThenNamedThenOriginalsDeleted) {
  TempDir dir;
  const std::string a = dir.WriteFile("src/a.txt", "alpha alpha alpha");
  const std::string b = dir.WriteFile("src/sub/b.bin", std::string(200000, 'b'));
  // An empty file with an odd name checks that zero-length entries and unusual names survive.
  const std::string c = dir.WriteFile("src/odd|name\xff", "");
  const std::string zip = dir / "out/duplicates.zip";
  std::filesystem::create_directories(dir / "out");

  // With true as the third argument the originals are deleted, but only after the archive passed
  // its check and took its final name.
  CZipArchiveJob job(zip, {ScannedFile(a), ScannedFile(b), ScannedFile(c)}, true, false);
  CCancelToken cancel;
  // Run works on the calling thread and reads the token for cancels.
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_TRUE(outcome.archiveWritten);
  EXPECT_EQ(outcome.ResultCode(), 0) << outcome.error;
  EXPECT_EQ(outcome.entries, 3u);
  EXPECT_EQ(outcome.deleted, 3u);
  std::string error;
  // Reads the archive back and compares each entry's name, CRC and size with the sources.
  EXPECT_TRUE(VerifyZipArchive(zip, {EntryOf(a, "alpha alpha alpha"), EntryOf(b, std::string(200000, 'b')),
                                     EntryOf(c, "")},
                               nullptr, &error))
      << error;
  EXPECT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(b));
  EXPECT_FALSE(Exists(c));
  // Only the final archive is in the folder, so no temporary archive was left behind.
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"duplicates.zip"});
}

TEST(ZipJobTest, VerifierCatchesAnArchiveThatDiffers) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "one");
  const std::string zip = dir / "x.zip";
  CCancelToken cancel;
  ASSERT_TRUE(CZipArchiveJob(zip, {ScannedFile(a)}, false, false).Run(cancel).archiveWritten);
  std::string error;
  // Different content gives a different CRC.
  EXPECT_FALSE(VerifyZipArchive(zip, {EntryOf(a, "two")}, nullptr, &error));
  // A second expected entry that the archive lacks also fails the check.
  EXPECT_FALSE(VerifyZipArchive(zip, {EntryOf(a, "one"), EntryOf(a, "one")}, nullptr, &error));
  // A flipped byte in the compressed data fails the CRC.
  std::string bytes = TempDir::ReadFile(zip);
  // A ZIP local file header has 30 fixed bytes followed by the entry name. With no extra field,
  // the compressed data starts right after the name.
  const size_t dataStart = 30 + ZipEntryName(a).size();
  // XOR with 0x55 changes that first data byte, so the archive no longer matches its CRC.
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
    // Cancelling while the second file is announced stops the job before the third file.
    if (index == 1) cancel.Cancel();
  });
  const CZipJobOutcome outcome = job.Run(cancel);

  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.archiveWritten);
  // Only indexes 0 and 1 were announced.
  EXPECT_EQ(announced, (std::vector<size_t>{0, 1}));
  // The older archive at the target keeps its content, because the new one is never named in its
  // place.
  EXPECT_EQ(TempDir::ReadFile(zip), "an older archive");
  // No temporary archive remains next to it.
  EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"old.zip"});
  EXPECT_TRUE(Exists(a) && Exists(b) && Exists(c));
}

TEST(ZipJobTest, TargetsThatWouldLoseDataAreRefused) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  const std::string existing = dir.WriteFile("exists.zip", "keep me");
  CCancelToken cancel;

  // With false as the last argument an existing target is refused with code 2, and its content is
  // kept.
  const CZipJobOutcome notReplaced = CZipArchiveJob(existing, {ScannedFile(a)}, true, false).Run(cancel);
  EXPECT_FALSE(notReplaced.archiveWritten);
  EXPECT_EQ(notReplaced.ResultCode(), 2);
  EXPECT_EQ(TempDir::ReadFile(existing), "keep me");

  // The archive would replace its own source. Even with replacing allowed, nothing is written and
  // no new file appears.
  const CZipJobOutcome selfTarget = CZipArchiveJob(a, {ScannedFile(a)}, true, true).Run(cancel);
  EXPECT_FALSE(selfTarget.archiveWritten);
  EXPECT_EQ(TempDir::ReadFile(a), "A");
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "exists.zip"}));
}

TEST(ZipJobTest, ChangedAndEmptyEntriesAreSkippedAndNeverDeleted) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "aaa");
  const std::string b = dir.WriteFile("b", "bbb");
  const CMarkedFile scannedA = ScannedFile(a);
  // File a changes after it was scanned, so its scan no longer matches the disk.
  ReplaceFile(dir, "a", "AAA");
  CCancelToken cancel;
  // The empty CMarkedFile in the middle has no path to read.
  CZipArchiveJob job(dir / "z.zip", {scannedA, CMarkedFile{}, ScannedFile(b)}, true, false);
  std::vector<size_t> announced;
  job.SetAddingHandler([&](size_t index, const std::string&) { announced.push_back(index); });
  const CZipJobOutcome outcome = job.Run(cancel);

  // The empty entry is never announced. The changed file is announced and then skipped.
  EXPECT_EQ(announced, (std::vector<size_t>{0, 2}));
  EXPECT_TRUE(outcome.archiveWritten);
  EXPECT_EQ(outcome.entries, 1u);
  // One entry went in and a was reported as a failure. Code 1 lies between the 0 of a full success
  // and the 2 of a refused target.
  EXPECT_EQ(outcome.ResultCode(), 1);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, a);
  EXPECT_EQ(TempDir::ReadFile(a), "AAA");
  // Only the archived b was deleted. The changed a keeps its new content.
  EXPECT_FALSE(Exists(b));
}

TEST(ZipJobTest, UnwritableTargetFolderDeletesNothing) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "aaa");
  CCancelToken cancel;
  // The target's folder does not exist, so the archive cannot be written and code 2 follows with
  // no source deleted.
  const CZipJobOutcome outcome = CZipArchiveJob(dir / "missing/z.zip", {ScannedFile(a)}, true, false).Run(cancel);
  EXPECT_FALSE(outcome.archiveWritten);
  EXPECT_EQ(outcome.ResultCode(), 2);
  EXPECT_TRUE(Exists(a));
}

TEST(ZipFilesDlgTest, RunsTheJobOnItsThreadAndEndsAccepted) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a", "1")), CMarkedFile{},
                                          ScannedFile(dir.WriteFile("b", "2"))};
  CZipFilesDlg dialog(dir / "z.zip", files, false);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Outcome().archiveWritten);
  EXPECT_EQ(dialog.ProgressValue(), 2);
  EXPECT_EQ(dialog.CurrentFileText().toStdString(), files[2].path);
  EXPECT_TRUE(Exists(files[0].path));
}

TEST(ZipFilesDlgTest, CancelDuringTheSecondFileEndsRejectedAndLeavesNothing) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("src/a", "1")),
                                          ScannedFile(dir.WriteFile("src/b", "2")),
                                          ScannedFile(dir.WriteFile("src/c", "3"))};
  std::filesystem::create_directories(dir / "out");
  CZipFilesDlg dialog(dir / "out/z.zip", files, true);
  // Cancels the dialog when the hub announces the second file, index 1.
  AddingWatcher watcher([&](size_t index) {
    if (index == 1) dialog.OnCancel();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(dialog.Outcome().cancelled);
  EXPECT_TRUE(NamesIn(dir / "out").empty());
  for (const CMarkedFile& file : files) EXPECT_TRUE(Exists(file.path));
}

TEST(ZipMarkedActionTest, CancelledRunStartsNothingAndAborts) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a", "1")), ScannedFile(dir.WriteFile("b", "2"))};
  CZipMarkedAction action(true);
  // Cancels every zip dialog among the top-level widgets on the first announcement, since the
  // action makes its own dialog.
  AddingWatcher watcher([](size_t) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* zipDialog = qobject_cast<CZipFilesDlg*>(widget)) zipDialog->OnCancel();
    }
  });
  // Execute returns true even for a cancelled run. No file started, one run aborted, and nothing
  // was written or deleted.
  EXPECT_TRUE(action.Execute(nullptr, files, dir / "z.zip"));
  EXPECT_EQ(action.GetStarted(), 0);
  EXPECT_EQ(action.GetAborted(), 1);
  EXPECT_FALSE(Exists(dir / "z.zip"));
  EXPECT_TRUE(Exists(files[0].path) && Exists(files[1].path));
}
