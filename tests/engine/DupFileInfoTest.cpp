// File records and groups: paths, extensions, size on disk, cached hash and owner, identity and the purge.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/CancelToken.h"
#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "engine/SharedText.h"
#include "platform/FileOwner.h"
#include "platform/FileUtil.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TempDir.h"

namespace {

// The slash is added only when the folder lacks one, and an empty folder gives the bare name.
TEST(DupFileInfo, FullPathJoinsFolderAndNameOnce) {
  EXPECT_EQ(CDupFileInfo("a.txt", "/", 1, 0).GetFullPath(), "/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "/x", 1, 0).GetFullPath(), "/x/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "/x/", 1, 0).GetFullPath(), "/x/a.txt");
  EXPECT_EQ(CDupFileInfo("a.txt", "", 1, 0).GetFullPath(), "a.txt");
}

TEST(DupFileInfo, ExtensionStartsAtTheLastDot) {
  EXPECT_EQ(CDupFileInfo("archive.tar.gz", "/", 1, 0).GetExtension(), ".gz");
  EXPECT_EQ(CDupFileInfo("README", "/", 1, 0).GetExtension(), "");
  // A leading dot counts as the last dot, so the whole name is the extension; a name with no dot
  // has none.
  EXPECT_EQ(CDupFileInfo(".bashrc", "/", 1, 0).GetExtension(), ".bashrc");
}

TEST(DupFileInfo, SizeOnDiskRoundsUpToClusters) {
  // The cluster size set here outlives the test, so it is set back to 0 at the end, where sizes
  // are no longer rounded.
  SetClusterSize(4096);
  EXPECT_EQ(CDupFileInfo("a", "/", 1, 0).GetSizeOnDisk(), 4096);
  // Even an empty file takes one whole cluster.
  EXPECT_EQ(CDupFileInfo("a", "/", 0, 0).GetSizeOnDisk(), 4096);
  EXPECT_EQ(CDupFileInfo("a", "/", 4097, 0).GetSizeOnDisk(), 8192);
  CDupGroup group;
  group.AddFile(CDupFileInfo("a", "/", 1, 0));
  group.AddFile(CDupFileInfo("b", "/", 4097, 0));
  // The group adds the rounded sizes (4096 + 8192 = 12288) and the plain sizes (1 + 4097 = 4098)
  // separately.
  EXPECT_EQ(group.GetTotalSizeOnDisk(), 12288);
  EXPECT_EQ(group.GetTotalSize(), 4098);
  SetClusterSize(0);
  EXPECT_EQ(CDupFileInfo("a", "/", 4097, 0).GetSizeOnDisk(), 4097);
}

TEST(DupFileInfo, ContentHashIsUnknownUntilOneIsStored) {
  CDupFileInfo file("f", "/nowhere", 3, 0);
  // "unknown" is the text shown before a hash is stored, and HasContentHash tells it apart from a
  // stored hash.
  EXPECT_EQ(file.GetContentHash(), "unknown");
  EXPECT_FALSE(file.HasContentHash());
  file.SetContentHash("ABCD");
  EXPECT_TRUE(file.HasContentHash());
  EXPECT_EQ(file.GetContentHash(), "ABCD");
}

TEST(DupFileInfo, OwnerIsLookedUpOnceAndUnknownWithoutAnswer) {
  int calls = 0;
  // The replacement counts its calls, so two GetOwner calls making one look-up show the answer is
  // kept in the record. A nullopt answer reads as "unknown".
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
  // The lambda holds a reference to the local `calls`, so it is removed before the test returns.
  // Without a replacement, "/x/b" goes to the file system and, not existing there, reads as
  // "unknown".
  CDupFileInfo::SetOwnerLookup(nullptr);
  EXPECT_EQ(CDupFileInfo("b", "/x", 1, 0).GetOwner(), "unknown");
}

TEST(DupFileInfo, OwnerAskedOnSeveralThreadsAtOnceSettlesOnOneText) {
  CDupFileInfo::SetOwnerLookup([](const std::string&) -> std::optional<std::string> { return std::string("bob"); });
  // These are 64 copies of one record; each of 8 threads stores the address of the owner text it
  // got for each copy.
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
      // Equal addresses on all threads show each record settles on a single owner text even when
      // several threads ask for it at once.
      EXPECT_EQ(seen[t * files.size() + i], &files[i].GetOwner()) << "every thread sees the one text kept";
    }
}

// The copy must still read its folder, hash and owner after the record it came from is destroyed.
TEST(DupFileInfo, CopiesKeepTheirTextsWhenTheOriginalGoes) {
  auto original = std::make_unique<CDupFileInfo>("a.bin", "/some/folder", 1, 0);
  original->SetContentHash("ABCDEF");
  original->SetOwner(std::string("carol"));
  const CDupFileInfo copy = *original;
  original.reset();
  EXPECT_EQ(copy.GetFolder(), "/some/folder");
  EXPECT_EQ(copy.GetContentHash(), "ABCDEF");
  EXPECT_EQ(copy.GetOwner(), "carol");
  // A record with no stored hash also reports "unknown" through GetContentHashText.
  EXPECT_EQ(CDupFileInfo("b", "", 1, 0).GetContentHashText(), "unknown");
}

TEST(DupFileInfo, IdentityDecidesSameFile) {
  // Two spellings of one inode are one file; two inodes at one path text are not.
  EXPECT_TRUE(CDupFileInfo("a", "/x", 1, 0, 5, 9).IsSameFileAs(CDupFileInfo("b", "/y", 1, 0, 5, 9)));
  // With a device and inode given (5 and 9 here), identity decides. Different inodes are different
  // files even at one folder with names differing only in case.
  EXPECT_FALSE(CDupFileInfo("A.txt", "/x", 1, 0, 5, 9).IsSameFileAs(CDupFileInfo("a.txt", "/x", 1, 0, 5, 10)));
  // Without identity numbers the paths are compared, and a trailing slash on the folder makes no
  // difference.
  EXPECT_TRUE(CDupFileInfo("a", "/x", 1, 0).IsSameFileAs(CDupFileInfo("a", "/x/", 1, 0)));
  // Every device number the system gives has 32 bits; the largest of them is kept whole.
  const CDupFileInfo widest("a", "/x", 1, 0, UINT32_MAX, 9);
  EXPECT_EQ(widest.GetDevice(), UINT32_MAX);
  EXPECT_EQ(widest.GetInode(), 9u);
  EXPECT_FALSE(widest.IsSameFileAs(CDupFileInfo("a", "/x", 1, 0, 5, 9)));
  // A wider one came from no stat: the file is told apart by its path, as after an import.
  const CDupFileInfo wider("a", "/x", 1, 0, uint64_t{1} << 32, 9);
  EXPECT_EQ(wider.GetInode(), 0u);
  EXPECT_EQ(wider.GetDevice(), 0u);
  // With device and inode both 0 the comparison falls back to paths: "a" in "/x" matches and "b"
  // does not.
  EXPECT_TRUE(wider.IsSameFileAs(CDupFileInfo("a", "/x", 1, 0, 5, 9)));
  EXPECT_FALSE(wider.IsSameFileAs(CDupFileInfo("b", "/x", 1, 0, 5, 9)));
}

TEST(DupFileInfo, ARecordWithAShortNameTakesEightyBytes) {
  // A million files of one size are a million records in one block and then in their groups.
  EXPECT_LE(sizeof(CDupFileInfo), 80u);
  const CDupFileInfo record(std::string(15, 'n'), "/x", 1, 0);
  EXPECT_EQ(record.GetName(), std::string(15, 'n'));
  EXPECT_STREQ(record.GetNameCStr(), std::string(15, 'n').c_str());
}

TEST(DupGroup, AddFilePointsTheCopyAtTheGroupAndRemoveMissingKeepsOrder) {
  TempDir dir;
  dir.WriteFile("a", "1");
  dir.WriteFile("b", "1");
  dir.WriteFile("c", "1");
  CDupGroup group;
  for (const char* name : {"a", "b", "c"}) group.AddFile(CDupFileInfo(name, dir.Path(), 1, 0));
  // Each record is copied into the group and points at it, not at the temporary it came from.
  for (const CDupFileInfo& file : group.GetFiles()) EXPECT_EQ(file.GetGroup(), &group);
  std::filesystem::remove(dir / "b");
  // Only "b" is gone from disk, so exactly one record is removed and "a" and "c" keep their order.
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
  // A null replacement sends look-ups to the file system, which must agree with GetFileOwnerText
  // on the same path; a file that does not exist gives "unknown".
  CDupFileInfo::SetOwnerLookup(nullptr);
  CDupFileInfo file("mine.txt", dir.Path(), 1, 0);
  const std::string expected = GetFileOwnerText(dir / "mine.txt", false);
  EXPECT_NE(expected, "unknown");
  EXPECT_EQ(file.GetOwner(), expected);
  CDupFileInfo gone("gone.txt", dir.Path(), 1, 0);
  EXPECT_EQ(gone.GetOwner(), "unknown");
}

}  // namespace

namespace {

/** The owner of a record as one look-up of its own path gives it. */
std::string OwnerAskedAlone(const CDupFileInfo& file) {
  // A fresh record has no owner yet, so GetOwner does one look-up of this path alone, the
  // reference each batch result must match.
  return CDupFileInfo(file.GetName(), file.GetFolder(), file.GetSize(), 0).GetOwner();
}

TEST(DupFileInfoOwner, LookingUpManyOwnersFolderByFolderGivesWhatEachLookUpGives) {
  CDupFileInfo::SetOwnerLookup(nullptr);
  TempDir dir;
  // Only root can chown, so the changed owners and the checks that depend on them happen only
  // then. Otherwise every file keeps the test user's owner.
  const bool root = ::geteuid() == 0;
  CTextPool folders;  // records of one folder share its text, as in a duplicate list
  std::vector<CDupFileInfo> files;
  // Many files in one folder (more than one share of the work), and folders of other owners.
  for (int i = 0; i < 1200; ++i) {
    std::string name = "f";
    name.append(std::to_string(i));
    const std::string path = dir.WriteFile("many/" + name, "x");
    // When root, every hundredth file starting at the 8th (f7, f107, …) gets a different owner, so
    // one folder holds mixed owners.
    if (root && i % 100 == 7) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // Interning through the pool makes all records of one folder share its text.
    files.emplace_back(name, folders.Intern(dir / "many"), 1, 0);
  }
  const std::string nobody = dir.WriteFile("other/nobody.txt", "x");
  const std::string orphan = dir.WriteFile("other/orphan.txt", "x");
  if (root) {
    ASSERT_EQ(::chown(nobody.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(orphan.c_str(), 54321, 54321), 0);
  }
  // "link" points at nobody.txt; its owner must be that of the target.
  ASSERT_EQ(::symlink(nobody.c_str(), (dir / "other/link").c_str()), 0);
  for (const char* name : {"nobody.txt", "orphan.txt", "link", "missing"})
    files.emplace_back(name, folders.Intern(dir / "other"), 1, 0);
  // A folder that does not exist, a folder written with a closing slash, and a deep folder from
  // MakeDeepFolder must each give what a lone look-up gives.
  files.emplace_back("x", folders.Intern(dir / "no-such-folder"), 1, 0);
  files.emplace_back("f1", folders.Intern(dir / "many/"), 1, 0);  // a folder written with its closing slash
  const std::string deep = MakeDeepFolder(dir.Path(), 5000);
  WriteFileAt(deep, "deep.txt", "x");
  files.emplace_back("deep.txt", folders.Intern(deep), 1, 0);
  files.emplace_back("known.txt", folders.Intern(dir / "other"), 1, 0);
  // An owner set beforehand must survive the batch untouched.
  files.back().SetOwner(std::string("given by a report"));

  std::vector<const CDupFileInfo*> pointers;
  for (const CDupFileInfo& file : files) pointers.push_back(&file);
  std::atomic<size_t> done{0};
  // The batch runs on four threads with no cancel token. `done` must reach every record, including
  // the one whose owner was already known.
  CDupFileInfo::LookUpOwners(pointers, 4, nullptr, &done);
  EXPECT_EQ(done.load(), files.size());

  for (const CDupFileInfo& file : files) {
    // After the batch every record holds an owner, "unknown" counting as one.
    ASSERT_TRUE(file.HasOwner()) << file.GetFullPath();
    if (file.GetName() != "known.txt") {
      EXPECT_EQ(file.GetOwner(), OwnerAskedAlone(file)) << file.GetFullPath();
    }
  }
  const auto ownerOf = [&](const std::string& name) {
    return std::find_if(files.begin(), files.end(), [&](const CDupFileInfo& f) { return f.GetName() == name; })
        ->GetOwner();
  };
  const std::string mine = GetFileOwnerText(dir / "many/f0", false);
  EXPECT_NE(mine, "unknown");
  EXPECT_EQ(ownerOf("f0"), mine);
  EXPECT_EQ(ownerOf("deep.txt"), mine);
  EXPECT_EQ(ownerOf("missing"), "unknown");
  EXPECT_EQ(ownerOf("x"), "unknown");
  EXPECT_EQ(ownerOf("known.txt"), "given by a report");
  // These checks rely on the chown calls above, so they run only as root.
  if (root) {
    EXPECT_NE(ownerOf("nobody.txt"), mine);
    EXPECT_EQ(ownerOf("link"), ownerOf("nobody.txt")) << "a link names the owner of what it points at";
    EXPECT_EQ(ownerOf("f7"), ownerOf("nobody.txt"));
    EXPECT_EQ(ownerOf("f8"), mine);
    EXPECT_EQ(ownerOf("orphan.txt"), "unknown");
  }
}

TEST(DupFileInfoOwner, LookingUpManyOwnersAsksTheReplacementAndStopsWhenAsked) {
  // The counter is atomic because the batch calls the replacement from several threads at once.
  std::atomic<int> calls{0};
  CDupFileInfo::SetOwnerLookup([&calls](const std::string& path) -> std::optional<std::string> {
    ++calls;
    return "owner of " + path;
  });
  std::vector<CDupFileInfo> files;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "f", folder = "/d";
    name.append(std::to_string(i));
    folder.append(std::to_string(i % 3));
    // The 2000 records are spread over three folders, /d0, /d1 and /d2.
    files.emplace_back(name, folder, 1, 0);
  }
  std::vector<const CDupFileInfo*> pointers;
  for (const CDupFileInfo& file : files) pointers.push_back(&file);

  CCancelToken stop;
  // A token cancelled before the call stops the batch before any look-up: no calls are made and no
  // record gains an owner.
  stop.Cancel();
  std::atomic<size_t> done{0};
  CDupFileInfo::LookUpOwners(pointers, 3, &stop, &done);
  EXPECT_EQ(calls.load(), 0);
  for (const CDupFileInfo& file : files) EXPECT_FALSE(file.HasOwner());

  // Without a token, every record is looked up exactly once with its full path, 2000 calls in all.
  // The replacement is removed before the checks because it refers to the local counter.
  CDupFileInfo::LookUpOwners(pointers, 3);
  CDupFileInfo::SetOwnerLookup(nullptr);
  EXPECT_EQ(calls.load(), 2000);
  for (const CDupFileInfo& file : files) EXPECT_EQ(file.GetOwner(), "owner of " + file.GetFullPath());
}

}  // namespace
