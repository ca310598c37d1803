/*
 * Builds Windows-style attribute bits from stat data. A directory, a symbolic link, a mode without
 * the owner's write bit, a dot name or a path in a system tree each sets one bit. NORMAL stands
 * only when no bit is set. GetFileAttributesOf also opens regular files and folders to read the
 * file system's compression flag, which stat data do not carry. When that flag is set it adds
 * COMPRESSED and drops NORMAL.
 */
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "platform/RegularFile.h"

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.' && name != "." && name != ".."; }

bool IsSystemPath(std::string_view path) {
  static constexpr std::string_view kTrees[] = {"/bin", "/boot", "/dev", "/etc", "/lib", "/proc", "/run",
                                                "/sbin", "/srv", "/sys", "/usr", "/var"};
  for (std::string_view tree : kTrees) {
    // This is a prefix match, so "/usr" matches both "/usr" and "/usr/bin"; the check of the rest
    // below keeps "/usrx" out.
    if (path.substr(0, tree.size()) != tree) continue;
    const std::string_view rest = path.substr(tree.size());
    if (rest.empty() || rest.front() == '/') return true;
    // /lib32, /lib64, /libx32 belong to the /lib* trees.
    if (tree == "/lib") {
      // Example: "/lib64/x" gives the suffix "64" and counts as a system path, while "/libfoo"
      // gives "foo" and does not.
      const size_t slash = rest.find('/');
      const std::string_view suffix = rest.substr(0, slash);
      if (suffix == "32" || suffix == "64" || suffix == "x32") return true;
    }
  }
  return false;
}

bool IsCompressedFd(int fd) {
  int flags = 0;
  // An error from the ioctl, including a file system without it, counts as uncompressed.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  return (flags & FS_COMPR_FL) != 0;
}

uint32_t AttributesFromStat(const struct stat& st, std::string_view name, std::string_view path) {
  uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISLNK(st.st_mode)) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (IsHiddenName(name)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (IsSystemPath(path)) attributes |= FILE_ATTRIBUTE_SYSTEM;
  // Example: a file outside the system trees whose owner has no write bit gives 0x1, and a
  // writable plain file gives 0x80.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

uint32_t GetFileAttributesOf(const std::string& path) {
  struct stat st {};
  if (StatPath(path, st, false) != 0) return INVALID_FILE_ATTRIBUTES;
  const std::string name = CFileUtil::GetFileNamePart(path);
  uint32_t attributes = AttributesFromStat(st, name, path);
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    // O_NOFOLLOW refuses a link put in place after the stat. A failed open just leaves the
    // attributes without COMPRESSED.
    const int fd = OpenPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd >= 0) {
      if (IsCompressedFd(fd)) {
        attributes |= FILE_ATTRIBUTE_COMPRESSED;
        attributes &= ~FILE_ATTRIBUTE_NORMAL;
      }
      ::close(fd);
    }
  }
  return attributes;
}
