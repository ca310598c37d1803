// Recognises the kernel's virtual file systems (proc, sysfs, devtmpfs, cgroup, debugfs...), which a walk never enters.
#pragma once

#include <sys/types.h>

#include <string_view>
#include <unordered_set>

/** The devices of the mounted virtual file systems, read once from /proc/self/mountinfo. */
class CVirtualFileSystems {
 public:
  /** Reads the mount table; without one, only the file-system type of an open folder tells. */
  CVirtualFileSystems();
  /** True when a folder of this device lies on a virtual file system, by the mount table. */
  bool IsVirtualDevice(dev_t device) const { return m_devices.count(device) != 0; }
  /** True when the open folder's file-system type (statfs) is a virtual one. */
  static bool IsVirtualFolder(int fd);
  /** True for the name of a virtual file-system type as the mount table gives it. */
  static bool IsVirtualTypeName(std::string_view type);

 private:
  std::unordered_set<dev_t> m_devices;
};
