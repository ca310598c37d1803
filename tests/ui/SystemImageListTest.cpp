// Icon look-ups: one per extension key, program files and extension-less paths never cached.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "ui/SystemImageList.h"

namespace {

class SystemImageListTest : public ::testing::Test {
 protected:
  // Icons keyed by extension, so that different extensions get different indexes.
  CSystemImageList list{[this](const std::string& what, bool) {
    asked.push_back(what);
    const size_t dot = what.rfind('.');
    return IconLookupResult{QString::fromStdString(dot == std::string::npos ? "none" : what.substr(dot)), QIcon()};
  }};
  std::vector<std::string> asked;
};

// notes.doc reuses report.doc's look-up. ".DOC" differs in case, so it asks again, and
// GetIconIndexByExt(".doc") finds the cached ".doc" entry without asking.
TEST_F(SystemImageListTest, OneLookUpPerExtensionAsWritten) {
  const int doc = list.GetIconIndex("/d/report.doc", true);
  EXPECT_EQ(list.GetIconIndex("/d/notes.doc", true), doc);
  EXPECT_EQ(asked.size(), 1u);
  list.GetIconIndex("/d/notes.DOC", true);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(list.GetIconIndexByExt(".doc"), doc);
  EXPECT_EQ(asked.size(), 2u);
}

// The three .exe paths and the two Makefile paths each ask the source, which makes five.
// GetIconIndexByExt(".exe") asks once and is then cached, which makes six.
TEST_F(SystemImageListTest, ProgramFilesAndPathsWithoutExtensionAreNeverCachedByPath) {
  list.GetIconIndex("/p/a.exe", true);
  list.GetIconIndex("/p/b.EXE", true);
  list.GetIconIndex("/p/a.exe", true);
  list.GetIconIndex("/p/Makefile", true);
  list.GetIconIndex("/p/Makefile", true);
  EXPECT_EQ(asked.size(), 5u);
  list.GetIconIndexByExt(".exe");
  list.GetIconIndexByExt(".exe");
  EXPECT_EQ(asked.size(), 6u);
  EXPECT_EQ(list.GetIconIndex("/p/c.exe", true), list.GetIconIndexByExt(".exe"));
}

// With the cache off, both paths ask the source, but their equal ".txt" results share one image. A
// new ".pdf" result adds a second image.
TEST_F(SystemImageListTest, WithoutTheCacheTheSourceIsAskedButEqualIconsShareAnIndex) {
  const int first = list.GetIconIndex("/x/a.txt", false);
  const int second = list.GetIconIndex("/x/b.txt", false);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(list.GetImageCount(), 1);
  EXPECT_EQ(list.GetIconIndexByExt(nullptr), -1);
  EXPECT_NE(list.GetIconIndexByExt(".pdf"), first);
  EXPECT_EQ(list.GetImageCount(), 2);
}

// A file, an extension-less file, a folder, a FIFO and a path that does not exist each get an icon
// from the desktop source.
TEST(SystemImageListDesktop, EveryKindOfEntryGetsAnIconWithoutATheme) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CSystemImageList list(CSystemImageList::DesktopIconSource());
  for (const std::string& path :
       {dir.WriteFile("a.txt", "x"), dir.WriteFile("noext", "x"), dir.Path(), fifo, dir / "gone.zzqq"}) {
    const int index = list.GetIconIndex(path, true);
    ASSERT_GE(index, 0) << path;
    EXPECT_FALSE(list.GetIcon(index).isNull()) << path;
  }
  EXPECT_FALSE(list.GetIcon(list.GetIconIndexByExt(".unknownext")).isNull());
  // Index GetImageCount() lies one past the last image and yields a null icon.
  EXPECT_TRUE(list.GetIcon(list.GetImageCount()).isNull());
}

// A folder's icon is its own, not its extension's: a folder named like a file type leaves the files of that type
// their file icon, whichever is looked up first.
TEST(SystemImageListDesktop, AFolderWithADotLeavesTheIconOfItsExtensionAlone) {
  TempDir dir;
  const std::string folder = dir / "photos.zzqq";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  CSystemImageList list(CSystemImageList::DesktopIconSource());
  const int folderIcon = list.GetIconIndex(folder, true);
  const int fileIcon = list.GetIconIndexByExt(".zzqq");
  EXPECT_NE(fileIcon, folderIcon);
  EXPECT_EQ(list.GetIconIndex(dir.WriteFile("a.zzqq", "x"), true), fileIcon);
}

}  // namespace
