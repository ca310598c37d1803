// One marked file as the results hand it to the file actions: its path and what the scan saw of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDupFileInfo;
class CDupGroup;

/**
 * A file that an action is asked to move, delete, trash, zip or rename, with the identity the scan
 * recorded (device and inode, 0 and 0 when unknown as after an import; size; last-write time in seconds; the
 * stamp of its finer times, 0 when unknown as after an import) and the duplicate group it belongs to (null when
 * unknown). The path holds the raw bytes of the file name.
 */
struct CMarkedFile {
  std::string path;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t lastWriteTime = 0;
  /** CDupFileInfo::ChangeStampOf of what the scan saw; 0 when unknown. */
  uint32_t changeStamp = 0;
  const CDupGroup* group = nullptr;

  /** The marked file of a duplicate record: its full path, identity and group. */
  static CMarkedFile FromRecord(const CDupFileInfo& record);
  /** True when the scan recorded the device and inode. */
  bool HasInode() const { return device != 0 || inode != 0; }
};

/** The paths of a list of marked files, in list order. */
std::vector<std::string> PathsOf(const std::vector<CMarkedFile>& files);
