// File-type groups file: parsing, unlimited section, backup on save, failed save keeps the old file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "filetypes/FileTypeGroupStore.h"
#include "tests/support/TempDir.h"

namespace {

// A failed load records a non-fatal failure with the store's error text, and the caller still gets
// whatever groups were read.
std::vector<SFileTypeGroup> LoadAll(const std::string& path) {
  std::vector<SFileTypeGroup> groups;
  CFileTypeGroupStore store(path);
  EXPECT_TRUE(store.Load(groups)) << store.LastError();
  return groups;
}

TEST(FileTypeGroupStore, LoadTrimsAndSkipsIncompleteLines) {
  TempDir dir;
  // Only the [FileTypes] section counts. Names and masks are trimmed at both ends, but inner
  // spaces are kept; lines without '=', or with an empty name or empty masks, are skipped, and so
  // is the ';' comment; a CR before the newline is dropped; the split is at the first '=', so
  // "Sums=a=b" keeps "a=b" as its masks.
  const std::string path = dir.WriteFile("filetypes.ini",
                                         "[Other]\nX=*.x\n"
                                         "[FileTypes]\n"
                                         "  Pics = *.jpg ; *.gif  \n"
                                         "NoEquals\n"
                                         "=*.x\n"
                                         "Name=\n"
                                         "; comment=*.c\n"
                                         "图片=*.png;*.照片\r\n"
                                         "Sums=a=b\n");
  const std::vector<SFileTypeGroup> expected = {
      {"Pics", "*.jpg ; *.gif"}, {"图片", "*.png;*.照片"}, {"Sums", "a=b"}};
  EXPECT_EQ(LoadAll(path), expected);
}

TEST(FileTypeGroupStore, MissingFileGivesNoGroupsAndSaveCreatesItWithoutBackup) {
  TempDir dir;
  const std::string path = dir / "filetypes.ini";
  // A missing file is no error: it loads as no groups, and the first save creates it without a
  // backup.
  EXPECT_TRUE(LoadAll(path).empty());
  CFileTypeGroupStore store(path);
  ASSERT_TRUE(store.Save({{"Docs", "*.txt"}}));
  EXPECT_FALSE(std::filesystem::exists(dir / "filetypes.bak"));
  EXPECT_EQ(LoadAll(path), (std::vector<SFileTypeGroup>{{"Docs", "*.txt"}}));
}

TEST(FileTypeGroupStore, SectionLongerThan2048BytesRoundTrips) {
  TempDir dir;
  const std::string path = dir / "filetypes.ini";
  std::vector<SFileTypeGroup> groups;
  // 120 groups push the section past 2048 bytes; every group must read back, in order.
  for (int i = 0; i < 120; ++i)
    groups.push_back({"Group " + std::to_string(i), "*.ext" + std::to_string(i) + ";*.long-extension-" + std::to_string(i)});
  CFileTypeGroupStore store(path);
  ASSERT_TRUE(store.Save(groups));
  ASSERT_GT(std::filesystem::file_size(path), 2048u);
  EXPECT_EQ(LoadAll(path), groups);
}

TEST(FileTypeGroupStore, SecondSaveKeepsTheFileBeforeItAsBackup) {
  TempDir dir;
  const std::string path = dir / "filetypes.ini";
  CFileTypeGroupStore store(path);
  ASSERT_TRUE(store.Save({{"First", "*.a"}}));
  const std::string before = TempDir::ReadFile(path);
  ASSERT_TRUE(store.Save({{"Second", "*.b"}}));
  // The backup sits beside the file as filetypes.bak and holds the file as it was before the
  // latest save.
  EXPECT_EQ(TempDir::ReadFile(dir / "filetypes.bak"), before);
  EXPECT_EQ(LoadAll(path), (std::vector<SFileTypeGroup>{{"Second", "*.b"}}));
}

TEST(FileTypeGroupStore, FailedSaveIsReportedAndLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.WriteFile("filetypes.ini", "[FileTypes]\nKeep=*.keep\n");
  const std::string before = TempDir::ReadFile(path);
  // A folder in the backup's place cannot be replaced, so the save cannot keep its backup.
  dir.WriteFile("filetypes.bak/blocker", "x");
  CFileTypeGroupStore store(path);
  // The save reports failure with a message, and the original file stays byte for byte the same.
  EXPECT_FALSE(store.Save({{"New", "*.new"}}));
  EXPECT_FALSE(store.LastError().empty());
  EXPECT_EQ(TempDir::ReadFile(path), before);
}

TEST(FileTypeGroupStore, SameNameTwiceKeepsTheLaterMasksAtTheFirstPlace) {
  TempDir dir;
  const std::string path = dir / "filetypes.ini";
  CFileTypeGroupStore store(path);
  // "PICS" matches "Pics" regardless of case, so its masks replace the earlier ones at the first
  // position under the first spelling; the empty name and the blank masks are dropped.
  ASSERT_TRUE(store.Save({{"Pics", "*.jpg"}, {"Docs", "*.txt"}, {"PICS", "*.png"}, {"", "*.x"}, {"Empty", " "}}));
  EXPECT_EQ(LoadAll(path), (std::vector<SFileTypeGroup>{{"Pics", "*.png"}, {"Docs", "*.txt"}}));
}

TEST(FileTypeGroupStore, NamesThatCannotSurviveTheFileAreNotStorable) {
  // Refused names: empty, containing '=', starting with ';' or '[', or containing a line break;
  // '[' later in a name is allowed.
  for (const char* name : {"", "a=b", ";comment", "[section]", "two\nlines"})
    EXPECT_FALSE(CFileTypeGroupStore::IsStorableName(name)) << name;
  EXPECT_TRUE(CFileTypeGroupStore::IsStorableName("图片 [raw]"));
  EXPECT_FALSE(CFileTypeGroupStore::IsStorableMasks("*.a\r*.b"));
}

}  // namespace

namespace {

TEST(FileTypeGroupStore, PerUserFileIsSeededFromTheShippedGroups) {
  std::vector<SFileTypeGroup> groups;
  // The default constructor uses the per-user file, which must already hold groups that include a
  // *.jpg mask.
  CFileTypeGroupStore store;
  ASSERT_TRUE(store.Load(groups));
  EXPECT_NE(store.GetPath().find("filetypes.ini"), std::string::npos);
  EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                          [](const SFileTypeGroup& g) { return g.masks.find("*.jpg") != std::string::npos; }));
}

}  // namespace
