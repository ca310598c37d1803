// The mounted file systems and their kind, standing in for the drive list of a new project.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/** One mounted file system. */
struct CMountEntry {
  std::string mountPoint;  ///< where it is mounted
  std::string fsType;      ///< the file system type ("ext4", "nfs4", ...)
  std::string source;      ///< the device or remote share
  bool removable = false;  ///< the device is removable, or it is mounted below /media
};

/** The kind of a mounted file system, in the numbers of the drive types. */
enum class EDriveType { Other = 0, Removable = 2, Fixed = 3, Remote = 4 };

/** Where the kernel lists the mounts this process sees. */
inline constexpr const char* kMountTableFile = "/proc/self/mounts";

/**
 * The mounted file systems listed in a mount table (fstab format, as `kMountTableFile` is), in mount order;
 * empty when the table cannot be read.
 */
std::vector<CMountEntry> ReadMountTable(const std::string& tableFile = kMountTableFile);

/**
 * The kind of one mount: network file systems are remote; block devices are removable or fixed;
 * everything else (virtual file systems, optical discs, images, the system's own trees and
 * anything below /proc, /sys, /dev and /run) is Other and never scanned by default.
 */
EDriveType DriveTypeOf(const CMountEntry& entry);

/** True for the type of a network file system as a mount table names it ("nfs4", "cifs", "fuse.sshfs", ...). */
bool IsNetworkFileSystemType(std::string_view type);

/**
 * True when `path` names a folder on the network: a UNC-style "//server/share/..." path, or a folder that lies
 * on a network file system by the type of the mount that holds it in `mounts` (the one with the longest mount
 * point at or above the path, with the path's symbolic links resolved where it exists; of mounts on the same
 * point the last, which hides the others).
 */
bool IsNetworkFolder(const std::string& path, const std::vector<CMountEntry>& mounts);
