// Walks the folders of a scan path.
#include "engine/FolderWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileAttributes.h"
#include "platform/SystemError.h"

namespace {
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}
}  // namespace

CFolderWalker::CFolderWalker(const WalkOptions& options, Hooks hooks) : m_options(options), m_hooks(std::move(hooks)) {}

void CFolderWalker::Skip(SkipReason reason, const std::string& folder, std::string_view name) const {
  if (m_hooks.onSkipped) m_hooks.onSkipped(reason, folder, name);
}

void CFolderWalker::ReportError(int16_t severity, int err, const std::string& folder, std::string_view name) const {
  if (!m_hooks.onEvent) return;
  std::string text = "当扫描路径 " + folder + " 时发生错误。";
  if (!name.empty()) {
    text += '/';
    text += name;
  }
  m_hooks.onEvent({std::move(text), severity, WinErrorFromErrno(err), true});
}

bool CFolderWalker::Walk(const std::string& scanPath) {
  if (IsCancelled()) return false;
  const int fd = ::open(scanPath.c_str(), kFolderOpenFlags);
  if (fd < 0) {
    ReportError(kScanEventWarning, errno, scanPath, "");
    return !IsCancelled();
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ReportError(kScanEventWarning, errno, scanPath, "");
    ::close(fd);
    return !IsCancelled();
  }
  if (m_virtual.IsVirtualDevice(st.st_dev) || CVirtualFileSystems::IsVirtualFolder(fd)) {
    ::close(fd);
    Skip(SkipReason::VirtualFileSystem, scanPath, "");
    return true;
  }
  ++m_scanPathsWalked;
  if (!m_walked.emplace(st.st_dev, st.st_ino).second) {
    ::close(fd);
    Skip(SkipReason::AlreadyWalked, scanPath, "");
    return true;
  }
  WalkFolder(fd, scanPath, st.st_dev);
  return !IsCancelled();
}

void CFolderWalker::WalkFolder(int fd, const std::string& folder, dev_t device) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ReportError(kScanEventWarning, errno, folder, "");
    ::close(fd);
    return;
  }
  const bool systemTree = IsSystemPath(folder);
  const bool isRoot = folder == "/";
  std::string lastName;
  while (!IsCancelled()) {
    if (m_hooks.pauseGate) m_hooks.pauseGate();
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      // A listing that fails part-way is reported once and the folder ends there.
      if (errno != 0) ReportError(kScanEventError, errno, folder, lastName);
      break;
    }
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    const std::string_view nameView(name);
    lastName.assign(nameView);
    if (entry->d_type == DT_LNK) {
      Skip(SkipReason::SymbolicLink, folder, nameView);
      continue;
    }
    const bool hidden = name[0] == '.';
    if (hidden && !m_options.includeHidden) {
      Skip(SkipReason::Hidden, folder, nameView);
      continue;
    }
    const bool system = systemTree || (isRoot && IsSystemPath(JoinPath(folder, nameView)));
    if (system && !m_options.includeSystem) {
      Skip(SkipReason::System, folder, nameView);
      continue;
    }
    struct stat st {};
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that vanished since the listing is simply gone.
      if (errno != ENOENT) ReportError(kScanEventWarning, errno, folder, nameView);
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      Skip(SkipReason::SymbolicLink, folder, nameView);
    } else if (S_ISDIR(st.st_mode)) {
      HandleSubfolder(::dirfd(dir), folder, name, st, device);
    } else if (S_ISREG(st.st_mode)) {
      if (!m_hooks.onFile) continue;
      uint32_t attributes = 0;
      if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
      if (hidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
      if (system) attributes |= FILE_ATTRIBUTE_SYSTEM;
      m_hooks.onFile(folder, nameView, st, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes);
    } else {
      Skip(SkipReason::SpecialFile, folder, nameView);
    }
  }
  ::closedir(dir);
}

void CFolderWalker::HandleSubfolder(int parentFd, const std::string& folder, const char* name,
                                    const struct stat& st, dev_t parentDevice) {
  if (m_walked.count({st.st_dev, st.st_ino}) != 0) {
    Skip(SkipReason::AlreadyWalked, folder, name);
    return;
  }
  const std::string path = JoinPath(folder, name);
  if ((!m_excluded.empty() && m_excluded.count({st.st_dev, st.st_ino}) != 0) ||
      (m_hooks.isExcluded && m_hooks.isExcluded(path))) {
    Skip(SkipReason::Excluded, folder, name);
    return;
  }
  if (m_virtual.IsVirtualDevice(st.st_dev)) {
    Skip(SkipReason::VirtualFileSystem, folder, name);
    return;
  }
  int fd = -1;
  if (st.st_dev != parentDevice) {
    // A mount point: its file-system type decides whether it is entered at all.
    fd = ::openat(parentFd, name, kFolderOpenFlags | O_NOFOLLOW);
    if (fd >= 0 && CVirtualFileSystems::IsVirtualFolder(fd)) {
      ::close(fd);
      Skip(SkipReason::VirtualFileSystem, folder, name);
      return;
    }
  }
  if (m_hooks.onFolder) m_hooks.onFolder(path);
  if (!m_options.recurse || IsCancelled()) {
    if (fd >= 0) ::close(fd);
    return;
  }
  if (fd < 0) fd = ::openat(parentFd, name, kFolderOpenFlags | O_NOFOLLOW);
  if (fd < 0) {
    ReportError(kScanEventWarning, errno, folder, name);
    return;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
      !m_walked.emplace(opened.st_dev, opened.st_ino).second) {
    // Replaced since it was listed, or reached meanwhile through another way: not walked twice.
    ::close(fd);
    return;
  }
  WalkFolder(fd, path, st.st_dev);
}
