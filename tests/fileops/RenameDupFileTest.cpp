// Renaming a duplicate file: never over another file, only the scanned file, and the record follows.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fileops/RenameDupFile.h"
#include "platform/SystemError.h"
#include "tests/fileops/FileOpsFixture.h"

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

TEST(RenameTest, BadNamesAndReplacedFilesAreRefused) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.txt", "a");
  CDupFileInfo record = ScannedRecord(path);
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string(300, 'n')}) {
    EXPECT_EQ(RenameDupFile(record, name).error, ERROR_INVALID_PARAMETER) << name;
  }
  ReplaceFile(dir, "a.txt", "b");
  const CRenameResult result = RenameDupFile(record, "c.txt");
  EXPECT_FALSE(result.renamed);
  EXPECT_NE(result.error, 0);
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(dir / "c.txt"));
}
