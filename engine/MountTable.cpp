// The mounted file systems and their kind, standing in for the drive list of a new project.
#include "engine/MountTable.h"

#include <mntent.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/PathList.h"
#include "platform/FileAttributes.h"

namespace {

// Type names are compared exactly and with case, so a FUSE type must be listed with its "fuse."
// prefix.
constexpr std::array<std::string_view, 12> kRemoteTypes = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs",
                                                           "afs", "ceph", "glusterfs", "fuse.sshfs", "davfs",
                                                           "fuse.davfs2"};
constexpr std::array<std::string_view, 6> kNotDiskTypes = {"iso9660", "udf", "squashfs", "erofs", "cramfs",
                                                           "romfs"};
constexpr std::array<std::string_view, 4> kVirtualTrees = {"/proc", "/sys", "/dev", "/run"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
  for (std::string_view item : list)
    if (item == value) return true;
  return false;
}

// Resolves the device link, for example a /dev/disk/by-uuid entry, to its node, then finds it
// under /sys/class/block. A partition's folder holds a "partition" file, and its parent, the whole
// disk, holds the "removable" flag. Any error gives false.
bool IsRemovableDevice(const std::string& source) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path device = fs::canonical(source, ec);
  if (ec) return false;
  fs::path block = fs::canonical(fs::path("/sys/class/block") / device.filename(), ec);
  if (ec) return false;
  if (fs::exists(block / "partition", ec)) block = block.parent_path();
  std::ifstream in(block / "removable");
  char flag = '0';
  return in.get(flag) && flag == '1';
}

}  // namespace

std::vector<CMountEntry> ReadMountTable(const std::string& tableFile) {
  std::vector<CMountEntry> entries;
  FILE* table = setmntent(tableFile.c_str(), "r");
  if (!table) return entries;
  struct mntent entry {};
  // getmntent_r points the entry's strings into this buffer, so CMountEntry copies them into its
  // own strings before the next call overwrites it.
  char buffer[4096];
  while (getmntent_r(table, &entry, buffer, sizeof buffer)) {
    CMountEntry mount{entry.mnt_dir, entry.mnt_type, entry.mnt_fsname, false};
    mount.removable = IsSameOrBelow(mount.mountPoint, "/media") ||
                      (mount.source.rfind("/dev/", 0) == 0 && IsRemovableDevice(mount.source));
    entries.push_back(std::move(mount));
  }
  endmntent(table);
  return entries;
}

EDriveType DriveTypeOf(const CMountEntry& entry) {
  // The order of the checks matters: an NFS mount below /run, or on a system path, counts as
  // Other, not Remote.
  for (std::string_view tree : kVirtualTrees)
    if (IsSameOrBelow(entry.mountPoint, tree)) return EDriveType::Other;
  if (IsSystemPath(entry.mountPoint)) return EDriveType::Other;
  if (IsNetworkFileSystemType(entry.fsType)) return EDriveType::Remote;
  // Sources outside /dev, such as tmpfs or overlay, and read-only image or disc types are Other.
  if (entry.source.rfind("/dev/", 0) != 0 || Contains(kNotDiskTypes, entry.fsType)) return EDriveType::Other;
  return entry.removable ? EDriveType::Removable : EDriveType::Fixed;
}

bool IsNetworkFileSystemType(std::string_view type) { return Contains(kRemoteTypes, type); }

bool IsNetworkFolder(const std::string& path, const std::vector<CMountEntry>& mounts) {
  // "//server/share" counts as a network path, but "///x" does not.
  if (path.size() > 2 && path.rfind("//", 0) == 0 && path[2] != '/') return true;
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  // A path that does not exist cannot be resolved and is matched as given.
  const std::string folder = ec ? path : resolved.string();
  const CMountEntry* holder = nullptr;
  for (const CMountEntry& mount : mounts) {
    // The ">=" lets a later mount on the same point win. With /mnt as ext4 and /mnt/share as nfs4,
    // "/mnt/share/a" picks /mnt/share, which gives true.
    if (IsSameOrBelow(folder, mount.mountPoint) &&
        (holder == nullptr || mount.mountPoint.size() >= holder->mountPoint.size()))
      holder = &mount;
  }
  return holder != nullptr && IsNetworkFileSystemType(holder->fsType);
}
