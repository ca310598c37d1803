// Renaming a duplicate file: never over another file, only the scanned file, and the record follows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <QThread>
#include <cerrno>
#include <string>

#include "fileops/RenameDupFile.h"
#include "fileops/ScannedFileCheck.h"
#include "platform/SystemError.h"
#include "tests/fileops/FileOpsFixture.h"

// The target name already belongs to another file, so nothing is renamed: the error is EEXIST
// turned into the Windows-style code by WinErrorFromErrno, both files keep their contents and the
// record keeps its old name.
TEST(RenameTest, NameTakenByAnotherFileFailsAndBothFilesStay) {
  TempDir dir;
  const std::string mine = dir.WriteFile("a.txt", "mine");
  dir.WriteFile("b.txt", "theirs");
  CDupFileInfo record = ScannedRecord(mine);
  const CRenameResult result = RenameDupFile(record, "b.txt");
  EXPECT_FALSE(result.renamed);
  EXPECT_EQ(result.error, WinErrorFromErrno(EEXIST));
  EXPECT_EQ(TempDir::ReadFile(mine), "mine");
  EXPECT_EQ(TempDir::ReadFile(dir / "b.txt"), "theirs");
  EXPECT_EQ(record.GetName(), "a.txt");
}

// A change of letter case alone is a real rename here; the record takes the new name but keeps its
// mark and content hash.
TEST(RenameTest, CaseOnlyChangeRenamesAndTheRecordKeepsItsState) {
  TempDir dir;
  const std::string path = dir.WriteFile("report.txt", "r");
  CDupFileInfo record = ScannedRecord(path);
  record.SetMark(1);
  record.SetContentHash("ABCD");
  const CRenameResult result = RenameDupFile(record, "Report.txt");
  ASSERT_TRUE(result.renamed);
  EXPECT_EQ(result.newPath, dir / "Report.txt");
  EXPECT_EQ(record.GetName(), "Report.txt");
  EXPECT_EQ(record.GetMark(), 1);
  EXPECT_EQ(record.GetContentHash(), "ABCD");
  EXPECT_EQ(TempDir::ReadFile(dir / "Report.txt"), "r");
  EXPECT_FALSE(Exists(path));
}

TEST(RenameTest, ARenamedFileIsStillTheScannedFileForTheNextAction) {
  TempDir dir;
  const std::string path = dir.WriteFile("old.txt", "kept");
  CDupFileInfo record = ScannedRecord(path);
  // The rename moves the file's change time on: past the one the scan saw, as the clock has moved on since.
  struct stat scanned {};
  ASSERT_EQ(::lstat(path.c_str(), &scanned), 0);
  timespec now{};
  // Sleeps in 1 ms steps, at most 20000 times, until the coarse real-time clock differs from the
  // scanned change time, so the rename is sure to give the file a change time other than the
  // recorded one.
  for (int tries = 0; tries < 20000; ++tries) {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec != scanned.st_ctim.tv_sec || now.tv_nsec != scanned.st_ctim.tv_nsec) break;
    QThread::msleep(1);
  }
  ASSERT_TRUE(RenameDupFile(record, "new.txt").renamed);
  struct stat renamed {};
  ASSERT_EQ(::lstat((dir / "new.txt").c_str(), &renamed), 0);
  ASSERT_FALSE(renamed.st_ctim.tv_sec == scanned.st_ctim.tv_sec && renamed.st_ctim.tv_nsec == scanned.st_ctim.tv_nsec);
  // Though the change time moved on, the record as updated by the rename still matches the file,
  // so the check says Unchanged and a second rename goes ahead.
  EXPECT_EQ(CheckScannedFile(CMarkedFile::FromRecord(record)), EScannedFileState::Unchanged);
  EXPECT_TRUE(RenameDupFile(record, "again.txt").renamed);
  EXPECT_EQ(TempDir::ReadFile(dir / "again.txt"), "kept");
}

TEST(RenameTest, BadNamesAndReplacedFilesAreRefused) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.txt", "a");
  CDupFileInfo record = ScannedRecord(path);
  // Empty, the two dot names and a 300-character name are each refused with
  // ERROR_INVALID_PARAMETER.
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string(300, 'n')}) {
    EXPECT_EQ(RenameDupFile(record, name).error, ERROR_INVALID_PARAMETER) << name;
  }
  // The path now holds another inode with the same size and time, so the stale record makes the
  // rename fail with some error and both names stay as they were.
  ReplaceFile(dir, "a.txt", "b");
  const CRenameResult result = RenameDupFile(record, "c.txt");
  EXPECT_FALSE(result.renamed);
  EXPECT_NE(result.error, 0);
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(dir / "c.txt"));
}
