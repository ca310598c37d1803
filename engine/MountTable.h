// The mounted file systems and their kind, standing in for the drive list of a new project.
#pragma once

#include <string>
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

/** The mounted file systems of this process, in mount order; empty when the table cannot be read. */
std::vector<CMountEntry> ReadMountTable();

/**
 * The kind of one mount: network file systems are remote; block devices are removable or fixed;
 * everything else (virtual file systems, optical discs, images, the system's own trees and
 * anything below /proc, /sys, /dev and /run) is Other and never scanned by default.
 */
EDriveType DriveTypeOf(const CMountEntry& entry);
