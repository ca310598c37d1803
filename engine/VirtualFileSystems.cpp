// Recognises the kernel's virtual file systems.
#include "engine/VirtualFileSystems.h"

#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {
constexpr std::string_view kVirtualTypes[] = {
    "proc",     "sysfs",     "devtmpfs", "devpts", "cgroup",    "cgroup2",    "debugfs",  "tracefs",
    "securityfs", "pstore",  "bpf",      "configfs", "fusectl", "binfmt_misc", "mqueue",
    "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs"};

constexpr unsigned long kVirtualMagics[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676C,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x42494e4d,  // binfmt_misc
    0x19800202,  // mqueue
    0xde5e81e4,  // efivarfs
    0xf97cff8c,  // selinuxfs
    0x6e736673,  // nsfs
};
}  // namespace

CVirtualFileSystems::CVirtualFileSystems() {
  // If the file cannot be opened, getline fails at once and the set stays empty, so
  // IsVirtualDevice answers false for every device and only IsVirtualFolder can tell.
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    // "id parent major:minor root mount-point options [optional...] - type source super-options"
    std::istringstream fields(line);
    std::string id, parent, device, field;
    fields >> id >> parent >> device;
    // Skips the mount point, the options and any number of optional fields up to the "-"
    // separator. A line without it leaves type empty, which matches no name.
    while (fields >> field && field != "-") {
    }
    std::string type;
    fields >> type;
    // The device field is "major:minor", so "0:22" becomes makedev(0, 22). A field without a colon
    // is skipped, and so is one whose parts stoul rejects by throwing.
    const size_t colon = device.find(':');
    if (colon == std::string::npos || !IsVirtualTypeName(type)) continue;
    try {
      m_devices.insert(makedev(std::stoul(device.substr(0, colon)), std::stoul(device.substr(colon + 1))));
    } catch (const std::exception&) {
      continue;
    }
  }
}

bool CVirtualFileSystems::IsVirtualFolder(int fd) {
  struct statfs info {};
  // A descriptor that fstatfs cannot query counts as not virtual.
  if (::fstatfs(fd, &info) != 0) return false;
  // f_type's signedness differs between platforms, so it is widened to unsigned long to compare
  // the same way as the table.
  const auto type = static_cast<unsigned long>(info.f_type);
  for (unsigned long magic : kVirtualMagics)
    if (type == magic) return true;
  return false;
}

bool CVirtualFileSystems::IsVirtualTypeName(std::string_view type) {
  // The comparison is exact and case-sensitive against the type field that follows the "-"
  // separator.
  for (std::string_view name : kVirtualTypes)
    if (type == name) return true;
  return false;
}
