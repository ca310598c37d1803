// Path lists: access, counting and the excluded-folder test by whole path components.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/PathList.h"

namespace {

TEST(PathList, ExcludedFolderCoversWholeComponentsCaseSensitively) {
  struct Case {
    const char* entry;
    uint32_t flag;
    const char* folder;
    bool excluded;
  };
  // Read from the cases: an entry covers itself and everything below it by whole components, and a
  // trailing slash on either side is ignored. A prefix within a component, different letter case,
  // flag 0, an empty entry or an empty folder gives no match. An entry of / covers the folders
  // below it.
  const Case cases[] = {
      {"/tmp", 1, "/tmp", true},
      {"/tmp", 1, "/tmp/x/y", true},
      {"/tmp", 1, "/tmp/", true},
      {"/tmp/", 1, "/tmp", true},
      {"/tmp", 1, "/tmpdata", false},
      {"/tmp", 1, "/home/u/tmp", false},
      {"/tmp", 1, "/TMP/x", false},
      {"/data", 1, "/x/database", false},
      {"/home/u/my dir", 1, "/home/u/my dir/sub", true},
      {"/tmp", 0, "/tmp/x", false},  // disabled
      {"", 1, "/tmp", false},
      {"/tmp", 1, "", false},
      {"/", 1, "/anything/below", true},
      {"/a/b", 1, "/a", false},  // a folder above the entry is still walked
  };
  for (const Case& c : cases) {
    CPathList list;
    list.Add(c.entry, c.flag);
    EXPECT_EQ(list.MatchesAny(c.folder), c.excluded) << c.entry << " / " << c.folder;
  }
  // An empty list excludes nothing.
  EXPECT_FALSE(CPathList().MatchesAny("/tmp"));
}

TEST(PathList, AccessAndCounting) {
  CPathList list;
  list.Add("/a", 1);
  list.Add("/b", 0);
  list.Add("/c", 7);
  EXPECT_EQ(list.GetSize(), 3u);
  // Any nonzero flag counts as enabled, so flags 1 and 7 give 2.
  EXPECT_EQ(list.CountEnabled(), 2u);
  std::string path;
  uint32_t flag = 9;
  // GetAt fills both path and flag; index 3 of a three-entry list throws std::out_of_range rather
  // than returning false.
  EXPECT_TRUE(list.GetAt(1, path, flag));
  EXPECT_EQ(path, "/b");
  EXPECT_EQ(flag, 0u);
  EXPECT_THROW(list.GetAt(3, path, flag), std::out_of_range);
  // The copy keeps its three entries after the original is cleared.
  CPathList copy = list;
  list.RemoveAll();
  EXPECT_EQ(copy.GetSize(), 3u);
  EXPECT_EQ(list.GetSize(), 0u);
}

}  // namespace
