// File records and groups: paths, extensions, size on disk, cached hash and owner, identity and the purge.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "engine/DupGroup.h"
#include "engine/DupFileInfo.h"
#include "platform/FileOwner.h"
#include "platform/FileUtil.h"
#include "tests/support/TempDir.h"

namespace {

TEST(DupFileInfo, FullPathJoinsFolderAndNameOnce) {
  EXPECT_EQ(CDupFileInfo("a.txt", "/", 1, 0).GetFullPath(), "/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "/x", 1, 0).GetFullPath(), "/x/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "/x/", 1, 0).GetFullPath(), "/x/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "", 1, 0).GetFullPath(), "a.txt");
}

TEST(DupFileInfo, ExtensionStartsAtTheLastDot) {
  EXPECT_EQ(CDupFileInfo("archive.tar.gz", "/", 1, 0).GetExtension(), ".gz");
  EXPECT_EQ(CDupFileInfo("README", "/", 1, 0).GetExtension(), "");
  EXPECT_EQ(CDupFileInfo(".bashrc", "/", 1, 0).GetExtension(), ".bashrc");
}

TEST(DupFileInfo, SizeOnDiskRoundsUpToClusters) {
  SetClusterSize(4096);
  EXPECT_EQ(CDupFileInfo("a", "/", 1, 0).GetSizeOnDisk(), 4096);
  EXPECT_EQ(CDupFileInfo("a", "/", 0, 0).GetSizeOnDisk(), 4096);
  EXPECT_EQ(CDupFileInfo("a", "/", 4097, 0).GetSizeOnDisk(), 8192);
  CDupGroup group;
  group.AddFile(CDupFileInfo("a", "/", 1, 0));
  group.AddFile(CDupFileInfo("b", "/", 4097, 0));
  EXPECT_EQ(group.GetTotalSizeOnDisk(), 12288);
  EXPECT_EQ(group.GetTotalSize(), 4098);
  SetClusterSize(0);
  EXPECT_EQ(CDupFileInfo("a", "/", 4097, 0).GetSizeOnDisk(), 4097);
}

TEST(DupFileInfo, ContentHashIsUnknownUntilOneIsStored) {
  CDupFileInfo file("f", "/nowhere", 3, 0);
  EXPECT_EQ(file.GetContentHash(), "unknown");
  EXPECT_FALSE(file.HasContentHash());
  file.SetContentHash("ABCD");
  EXPECT_TRUE(file.HasContentHash());
  EXPECT_EQ(file.GetContentHash(), "ABCD");
}

TEST(DupFileInfo, OwnerIsLookedUpOnceAndUnknownWithoutAnswer) {
  int calls = 0;
  CDupFileInfo::SetOwnerLookup([&calls](const std::string& path) -> std::optional<std::string> {
    ++calls;
    if (path == "/x/none") return std::nullopt;
    return std::string("alice");
  });
  const CDupFileInfo file("a", "/x", 1, 0);
  EXPECT_EQ(file.GetOwner(), "alice");
  EXPECT_EQ(file.GetOwner(), "alice");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CDupFileInfo("none", "/x", 1, 0).GetOwner(), "unknown");
  CDupFileInfo::SetOwnerLookup(nullptr);
  EXPECT_EQ(CDupFileInfo("b", "/x", 1, 0).GetOwner(), "unknown");
}

TEST(DupFileInfo, OwnerAskedOnSeveralThreadsAtOnceSettlesOnOneText) {
  CDupFileInfo::SetOwnerLookup([](const std::string&) -> std::optional<std::string> { return std::string("bob"); });
  std::vector<CDupFileInfo> files(64, CDupFileInfo("a", "/x", 1, 0));
  std::vector<const std::string*> seen(8 * files.size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < files.size(); ++i) seen[t * files.size() + i] = &files[i].GetOwner();
    });
  for (std::thread& thread : threads) thread.join();
  CDupFileInfo::SetOwnerLookup(nullptr);
  for (size_t t = 0; t < 8; ++t)
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(*seen[t * files.size() + i], "bob");
      EXPECT_EQ(seen[t * files.size() + i], &files[i].GetOwner()) << "every thread sees the one text kept";
    }
}

TEST(DupFileInfo, CopiesKeepTheirTextsWhenTheOriginalGoes) {
  auto original = std::make_unique<CDupFileInfo>("a.bin", "/some/folder", 1, 0);
  original->SetContentHash("ABCDEF");
  original->SetOwner(std::string("carol"));
  const CDupFileInfo copy = *original;
  original.reset();
  EXPECT_EQ(copy.GetFolder(), "/some/folder");
  EXPECT_EQ(copy.GetContentHash(), "ABCDEF");
  EXPECT_EQ(copy.GetOwner(), "carol");
  EXPECT_EQ(CDupFileInfo("b", "", 1, 0).GetContentHashText(), "unknown");
}

TEST(DupFileInfo, IdentityDecidesSameFile) {
  // Two spellings of one inode are one file; two inodes at one path text are not.
  EXPECT_TRUE(CDupFileInfo("a", "/x", 1, 0, 5, 9).IsSameFileAs(CDupFileInfo("b", "/y", 1, 0, 5, 9)));
  EXPECT_FALSE(CDupFileInfo("A.txt", "/x", 1, 0, 5, 9).IsSameFileAs(CDupFileInfo("a.txt", "/x", 1, 0, 5, 10)));
  EXPECT_TRUE(CDupFileInfo("a", "/x", 1, 0).IsSameFileAs(CDupFileInfo("a", "/x/", 1, 0)));
}

TEST(DupGroup, AddFilePointsTheCopyAtTheGroupAndRemoveMissingKeepsOrder) {
  TempDir dir;
  dir.WriteFile("a", "1");
  dir.WriteFile("b", "1");
  dir.WriteFile("c", "1");
  CDupGroup group;
  for (const char* name : {"a", "b", "c"}) group.AddFile(CDupFileInfo(name, dir.Path(), 1, 0));
  for (const CDupFileInfo& file : group.GetFiles()) EXPECT_EQ(file.GetGroup(), &group);
  std::filesystem::remove(dir / "b");
  EXPECT_EQ(group.RemoveMissingFiles(), 1u);
  ASSERT_EQ(group.GetFileCount(), 2u);
  EXPECT_EQ(group.GetFiles()[0].GetName(), "a");
  EXPECT_EQ(group.GetFiles()[1].GetName(), "c");
}

}  // namespace

namespace {

TEST(DupFileInfoOwner, WithoutAReplacementTheFileSystemNamesTheOwner) {
  TempDir dir;
  dir.WriteFile("mine.txt", "x");
  CDupFileInfo::SetOwnerLookup(nullptr);
  CDupFileInfo file("mine.txt", dir.Path(), 1, 0);
  const std::string expected = GetFileOwnerText(dir / "mine.txt", false);
  EXPECT_NE(expected, "unknown");
  EXPECT_EQ(file.GetOwner(), expected);
  CDupFileInfo gone("gone.txt", dir.Path(), 1, 0);
  EXPECT_EQ(gone.GetOwner(), "unknown");
}

}  // namespace
