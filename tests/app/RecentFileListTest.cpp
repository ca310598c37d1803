// The recent-project list: newest first, once each, six at most, kept in the settings unless read-only.
#include <gtest/gtest.h>

#include "app/RecentFileList.h"

namespace {

// SetUp deletes the stored list key under HKEY_CURRENT_USER, so each test starts with nothing
// saved.
class RecentFileListTest : public ::testing::Test {
 protected:
  void SetUp() override { CWinRegistry().DeleteRegKey(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\Recent File List"); }
};

TEST_F(RecentFileListTest, NewestFirstOnceEachAndAtMostTheCapacity) {
  CRecentFileList list;
  // Example: adding a, b, c, then a again moves a to the front without a second copy, giving a, c,
  // b.
  for (const char* path : {"/a.gmr", "/b.gmr", "/c.gmr", "/a.gmr"}) list.Add(path);
  EXPECT_EQ(list.Files(), (std::vector<std::string>{"/a.gmr", "/c.gmr", "/b.gmr"}));
  // Ten more adds keep only the six newest, n9 down to n4; older entries fall off the end.
  for (int i = 0; i < 10; ++i) list.Add("/n" + std::to_string(i) + ".gmr");
  ASSERT_EQ(list.Files().size(), 6u);
  EXPECT_EQ(list.Files().front(), "/n9.gmr");
  EXPECT_EQ(list.Files().back(), "/n4.gmr");
}

TEST_F(RecentFileListTest, IsKeptInTheSettingsAndReadBack) {
  CRecentFileList list;
  list.Add("/x/one.gmr");
  list.Add("/x/two.gmr");
  // After two adds the order is two, one, so Remove(1) drops one and the stored list keeps only
  // two.
  list.Remove(1);
  CRecentFileList loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Files(), (std::vector<std::string>{"/x/two.gmr"}));
}

TEST_F(RecentFileListTest, ReadOnlyListChangesNothingStored) {
  CRecentFileList list;
  list.Add("/kept.gmr");
  // In read-only mode the list still changes in memory, but a fresh Load sees only what was stored
  // before.
  list.SetReadOnly(true);
  list.Add("/unattended.gmr");
  EXPECT_EQ(list.Files().front(), "/unattended.gmr");
  CRecentFileList loaded;
  loaded.Load();
  EXPECT_EQ(loaded.Files(), (std::vector<std::string>{"/kept.gmr"}));
}

TEST_F(RecentFileListTest, MenuTextNumbersTheEntryAndKeepsAmpersands) {
  // Index 0 becomes &1, and each & in the path is doubled so it shows as a literal ampersand.
  EXPECT_EQ(CRecentFileList::MenuText(0, "/a&b/p.gmr"), "&1 /a&&b/p.gmr");
  EXPECT_EQ(CRecentFileList::MenuText(5, "/p.gmr"), "&6 /p.gmr");
}

}  // namespace
