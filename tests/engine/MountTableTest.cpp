// The mount table: reading one, and telling the folders that lie on the network.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/MountTable.h"
#include "tests/support/TempDir.h"

namespace {

// The table writes a blank in a mount point as the octal escape \040, which must come back as a
// real space; a missing table file reads as an empty list.
TEST(MountTable, ATableIsReadWithItsEscapedBlanks) {
  TempDir dir;
  const std::string table = dir.WriteFile("mounts",
                                          "/dev/sda1 / ext4 rw 0 0\n"
                                          "//nas/photos /mnt/my\\040photos cifs rw 0 0\n");
  const std::vector<CMountEntry> mounts = ReadMountTable(table);
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[1].mountPoint, "/mnt/my photos");
  EXPECT_EQ(mounts[1].fsType, "cifs");
  EXPECT_EQ(mounts[1].source, "//nas/photos");
  EXPECT_TRUE(ReadMountTable(dir / "missing").empty());
}

TEST(MountTable, AFolderIsOnTheNetworkByItsFormOrByTheTypeOfTheMountHoldingIt) {
  // Read from the cases: a path starting with exactly two slashes is a network share. Otherwise
  // the deepest mount holding the folder, matched by whole components, decides. So the ext4 disk
  // inside /mnt/nas is local, /mnt/nasbackup is not under /mnt/nas, and of the two mounts on
  // /mnt/over the one listed later counts.
  const std::vector<CMountEntry> mounts = {
      {"/", "ext4", "/dev/sda1", false},
      {"/mnt/nas", "nfs4", "server:/export", false},
      {"/mnt/nas/disk", "ext4", "/dev/sdb1", false},
      {"/home/u/remote", "fuse.sshfs", "u@host:", false},
      {"/mnt/over", "cifs", "//nas/old", false},
      {"/mnt/over", "ext4", "/dev/sdc1", false},
  };
  const struct {
    const char* path;
    bool network;
  } cases[] = {
      {"//server/share/x", true},
      {"//server/share", true},
      {"///x", false},
      {"/mnt/nas", true},
      {"/mnt/nas/photos", true},
      {"/mnt/nas/disk/x", false},
      {"/mnt/nasbackup", false},
      {"/home/u/remote/a", true},
      {"/home/u", false},
      {"/mnt/over/x", false},
      {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNetworkFolder(c.path, mounts), c.network) << c.path;
  // Without a mount table, only the form of the path can mark it as network, and this path has no
  // network form.
  EXPECT_FALSE(IsNetworkFolder("/mnt/nas/photos", {}));
}

TEST(MountTable, AFolderReachedThroughALinkIsJudgedWhereItLies) {
  TempDir dir;
  std::filesystem::create_directories(dir / "share/photos");
  // The link itself lies outside the nfs mount, but the folder it points to lies inside it.
  std::filesystem::create_directory_symlink(dir / "share/photos", dir / "link");
  const std::vector<CMountEntry> mounts = {{"/", "ext4", "/dev/sda1", false},
                                           {dir / "share", "nfs", "server:/export", false}};
  // A trailing slash on the link changes nothing.
  EXPECT_TRUE(IsNetworkFolder(dir / "link", mounts));
  EXPECT_TRUE(IsNetworkFolder(dir / "link/", mounts));
}

}  // namespace
