// Counting files and duplicates by extension, resetting, emptying and walking the statistics.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/FileTypeStats.h"

namespace {

// The statistics are one process-wide instance, so each test clears them before and after it runs.
// That way no test sees another test's counts.
class FileTypeStatsTest : public ::testing::Test {
 protected:
  void SetUp() override { stats.Clear(); }
  void TearDown() override { stats.Clear(); }

  // Walks the entries by calling MoveFirst, then GetNext until it returns null, and collects the
  // extensions in walk order.
  std::vector<std::string> WalkedExtensions() {
    std::vector<std::string> walked;
    stats.MoveFirst();
    while (CFileTypeInfo* info = stats.GetNext()) walked.push_back(info->GetExtension());
    return walked;
  }

  CFileTypeStats& stats = CFileTypeStats::GetInstance();
};

TEST_F(FileTypeStatsTest, NamesCountUnderTheirLowerCasedExtension) {
  // Each case shows a rule of ExtensionKey. The key runs from the last dot of the final path
  // component, with ASCII lower-cased and other bytes kept as they are. A backslash is not a
  // separator. A leading-dot name is all extension, and a trailing dot gives ".". A dot in a
  // folder name gives no extension. A long key is cut to 255 bytes including the dot: 300 'E'
  // become a dot and 254 'e'.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Report.TXT", ".txt"},        {"/home/u/notes.txt", ".txt"}, {"archive.tar.gz", ".gz"},
      {"README", ""},                {"name.", "."},                {"/a.b/README", ""},
      {".bashrc", ".bashrc"},        {"/x/a\\b.TXT", ".txt"},       {"文档.TXT", ".txt"},
      {"x.\xC3\x84" "B", ".\xC3\x84" "b"}, {"x." + std::string(300, 'E'), "." + std::string(254, 'e')},
  };
  for (const auto& [name, ext] : cases) EXPECT_EQ(CFileTypeStats::ExtensionKey(name), ext) << name;

  // Two .txt files add up to 5+7=12 bytes. README and Makefile (the dot in /a.b is a folder's)
  // both fall under the empty key with 11+13=24 bytes, so there are two entries.
  stats.AddFile("Report.TXT", 5);
  stats.AddFile("/home/u/notes.txt", 7);
  stats.AddFile("README", 11);
  stats.AddFile("/a.b/Makefile", 13);
  const CFileTypeInfo* txt = stats.Lookup(".txt");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->GetFileCount(), 2);
  EXPECT_EQ(txt->GetTotalSize(), 12);
  const CFileTypeInfo* none = stats.Lookup("");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetFileCount(), 2);
  EXPECT_EQ(none->GetTotalSize(), 24);
  EXPECT_EQ(stats.GetCount(), 2u);
}

// AddDuplicate finds its entry without regard to case and never creates one, so ".xyz" stays
// absent. The zero-length c.dat counts as a file but adds no size, so duplicates of 30 out of 30
// bytes give 100 percent.
TEST_F(FileTypeStatsTest, DuplicatesAddToExistingEntriesOnly) {
  stats.AddFile("a.dat", 10);
  stats.AddFile("b.DAT", 20);
  stats.AddFile("c.dat", 0);
  stats.AddDuplicate(".DAT", 10, 1);
  stats.AddDuplicate(".dat", 20, 1);
  stats.AddDuplicate(".xyz", 5, 1);
  const CFileTypeInfo* dat = stats.Lookup(".dat");
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(dat->GetFileCount(), 3);
  EXPECT_EQ(dat->GetTotalSize(), 30);
  EXPECT_EQ(dat->GetDupCount(), 2);
  EXPECT_EQ(dat->GetDupSize(), 30);
  EXPECT_DOUBLE_EQ(dat->GetDupSizePercent(), 100.0);
  EXPECT_EQ(dat->GetFileCountText(), "3");
  EXPECT_EQ(stats.Lookup(".xyz"), nullptr);
  EXPECT_EQ(stats.GetCount(), 1u);
}

// RemoveFile lowers the file count and size but leaves the duplicate count alone. Removing a file
// with an extension that was never counted creates no entry.
TEST_F(FileTypeStatsTest, RemovedFilesLeaveTheFileCountsButNeverBelowZeroAndTheEntryStays) {
  stats.AddFile("/d/a.LOG", 10);
  stats.AddFile("/d/b.log", 20);
  stats.AddDuplicate(".log", 10, 1);
  stats.RemoveFile("/e/b.Log", 20);
  stats.RemoveFile("/e/gone.xyz", 5);
  const CFileTypeInfo* log = stats.Lookup(".log");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->GetFileCount(), 1);
  EXPECT_EQ(log->GetTotalSize(), 10);
  EXPECT_EQ(log->GetDupCount(), 1);
  EXPECT_EQ(stats.Lookup(".xyz"), nullptr);

  // More removed than was counted, or larger: the numbers stop at 0.
  stats.RemoveFile("c.log", 50);
  // One file of 10 bytes less a removal of 50 bytes stops at 0 files and 0 bytes. A further
  // removal keeps both at 0.
  EXPECT_EQ(log->GetFileCount(), 0);
  EXPECT_EQ(log->GetTotalSize(), 0);
  stats.RemoveFile("c.log", 1);
  EXPECT_EQ(log->GetFileCount(), 0);
  EXPECT_EQ(log->GetTotalSize(), 0);
  EXPECT_EQ(stats.GetCount(), 1u);
}

// Entries are ordered by bytes, so the empty key comes first. The extension whose first byte is
// above 0x7F comes after the ASCII ones.
TEST_F(FileTypeStatsTest, WalkIsInByteOrderWithNoExtensionFirst) {
  stats.AddFile("x.b", 1);
  stats.AddFile("x.\xE6\x96\x87", 1);
  stats.AddFile("x.a", 1);
  stats.AddFile("x", 1);
  EXPECT_EQ(WalkedExtensions(), (std::vector<std::string>{"", ".a", ".b", ".\xE6\x96\x87"}));
  stats.Clear();
  // After Clear, GetNext gives null even without a new MoveFirst.
  EXPECT_EQ(stats.GetNext(), nullptr);
  EXPECT_TRUE(WalkedExtensions().empty());
}

TEST_F(FileTypeStatsTest, TypeNameIsKeptOnceAsked) {
  stats.AddFile("page.html", 1);
  CFileTypeInfo* html = stats.Lookup(".html");
  ASSERT_NE(html, nullptr);
  const std::string name = html->GetTypeName();
  EXPECT_FALSE(name.empty());
  // GetTypeName returns a reference to a stored string: the same address on each call.
  // ResetDuplicates keeps that name.
  EXPECT_EQ(&html->GetTypeName(), &html->GetTypeName());
  stats.ResetDuplicates();
  EXPECT_EQ(html->GetTypeName(), name);
}

}  // namespace
