// Opening files and folders by path, however long the path, and reading only regular files without ever
// blocking on a FIFO or device.
#include "platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/FileUtil.h"
#include "platform/KeptFileCalls.h"
#include "platform/SystemError.h"

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens the folder `folder` (not empty) through a chain of openat calls, each given less than PATH_MAX
// bytes, so that a folder of any depth can be reached.
int OpenFolderChain(const std::string& folder, int& error) {
  size_t pos = 0;
  int current = ::open(folder[0] == '/' ? "/" : ".", kFolderFlags);
  if (current < 0) {
    error = errno;
    return -1;
  }
  while (true) {
    while (pos < folder.size() && folder[pos] == '/') ++pos;
    if (pos == folder.size()) return current;
    size_t length = folder.size() - pos;
    if (length >= PATH_MAX) {
      const size_t cut = folder.rfind('/', pos + PATH_MAX - 1);
      if (cut == std::string::npos || cut <= pos) {
        ::close(current);
        error = ENAMETOOLONG;
        return -1;
      }
      length = cut - pos;
    }
    const int next = ::openat(current, folder.substr(pos, length).c_str(), kFolderFlags);
    const int openError = errno;
    ::close(current);
    if (next < 0) {
      error = openError;
      return -1;
    }
    current = next;
    pos += length;
  }
}

// Whether O_NOATIME is likely to be let through for the next file. It needs the file's owner or CAP_FOWNER: a
// process without the capability that opens the files of others (a user's scan of /usr) is refused every time,
// and each refusal costs an open more. Files that follow each other mostly share their owner, so the last
// file's owner is the guess; a wrong guess costs one system call, never the access time of an own file.
std::atomic<bool> g_noAtimeLikely{true};

// openat without touching the access time where the file system allows it, tried with O_NOATIME while that
// is likely to work (EPERM means try again without it). `noAtime` tells which open worked.
int OpenAtNoAtime(int folder, const char* name, int flags, bool& noAtime) {
  noAtime = false;
  if (g_noAtimeLikely.load(std::memory_order_relaxed)) {
    const int fd = ::openat(folder, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM) {
      noAtime = fd >= 0;
      return fd;
    }
    g_noAtimeLikely.store(false, std::memory_order_relaxed);
  }
  return ::openat(folder, name, flags);
}

// The process's effective user, asked once (the program never changes it) and again in a child after fork, which
// may change it before it opens files.
std::atomic<int64_t> g_effectiveUid{-1};

uid_t EffectiveUid() {
  static const bool forgottenInChildren =
      ::pthread_atfork(nullptr, nullptr, [] { g_effectiveUid.store(-1, std::memory_order_relaxed); }) == 0;
  (void)forgottenInChildren;
  int64_t uid = g_effectiveUid.load(std::memory_order_relaxed);
  if (uid < 0) {
    uid = ::geteuid();
    g_effectiveUid.store(uid, std::memory_order_relaxed);
  }
  return static_cast<uid_t>(uid);
}

// After an open without O_NOATIME: true when the file is the process's own, so that O_NOATIME is let through
// for it (and likely for the files after it).
bool OwnFile(const struct stat& st) {
  if (st.st_uid != EffectiveUid()) return false;
  g_noAtimeLikely.store(true, std::memory_order_relaxed);
  return true;
}

// Read-only, never blocking on a FIFO or device while opening; the terminal is never taken as controlling.
int OpenFlags(LastLink lastLink) {
  return O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (lastLink == LastLink::Refuse ? O_NOFOLLOW : 0);
}

// The status of the file just opened as `fd`; a file that is not regular (EINVAL) or whose status cannot be read
// is closed.
bool CheckRegular(int fd, struct stat& st, int& error) {
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  } else {
    return true;
  }
  ::close(fd);
  return false;
}

}  // namespace

int OpenParentFolder(const std::string& path, std::string& leaf, int& error) {
  leaf = CFileUtil::GetFileNamePart(path);
  if (leaf.empty()) {
    error = EINVAL;
    return -1;
  }
  // The folder without its trailing "/", which the root keeps; a bare name lies in the working folder.
  const std::string part = CFileUtil::GetFolderPart(path);
  const std::string folder = part.empty()       ? std::string(".")
                             : part.size() == 1 ? part
                                                : part.substr(0, part.size() - 1);
  return OpenFolderPath(folder, error);
}

int OpenFolderPath(const std::string& folder, int& error) {
  if (folder.empty()) return OpenFolderPath(".", error);
  if (folder.size() < PATH_MAX) {
    const int fd = ::open(folder.c_str(), kFolderFlags);
    if (fd >= 0) return fd;
    if (errno != ENAMETOOLONG) {
      error = errno;
      return -1;
    }
  }
  return OpenFolderChain(folder, error);
}

int OpenRegularFileForReading(const std::string& path, int& error, LastLink lastLink, struct stat* status) {
  const int flags = OpenFlags(lastLink);
  int fd = -1;
  bool noAtime = false;
  if (path.size() < PATH_MAX) {
    fd = OpenAtNoAtime(AT_FDCWD, path.c_str(), flags, noAtime);
    if (fd < 0 && errno != ENAMETOOLONG) {
      error = errno;
      return -1;
    }
  }
  if (fd < 0) {
    std::string leaf;
    const int folder = OpenParentFolder(path, leaf, error);
    if (folder < 0) return -1;
    fd = OpenAtNoAtime(folder, leaf.c_str(), flags, noAtime);
    const int openError = errno;
    ::close(folder);
    if (fd < 0) {
      error = openError;
      return -1;
    }
  }
  struct stat st {};
  if (!CheckRegular(fd, st, error)) {
    // A file refused as not regular: its status says what stands there.
    if (error == EINVAL && status != nullptr) *status = st;
    return -1;
  }
  // The status flags as opened, less O_NONBLOCK (the others F_SETFL leaves alone); an own file opened without
  // O_NOATIME gets it before it is read, which is when the access time would change (refused, on a mount that
  // maps owners, it is read as it is).
  const int statusFlags = noAtime || OwnFile(st) ? O_NOATIME : 0;
  if (::fcntl(fd, F_SETFL, statusFlags) != 0 &&
      (noAtime || statusFlags == 0 || errno != EPERM || ::fcntl(fd, F_SETFL, 0) != 0)) {
    error = errno;
    ::close(fd);
    return -1;
  }
  error = 0;
  if (status != nullptr) *status = st;
  return fd;
}

int OpenRegularFileAt(int folder, const char* name, int& error, struct stat& st) {
  bool noAtime = false;
  const int fd = OpenAtNoAtime(folder, name, OpenFlags(LastLink::Refuse), noAtime);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (!CheckRegular(fd, st, error)) return -1;
  // An own file opened without O_NOATIME gets it before it is read, which is when the access time would change
  // (refused, on a mount that maps owners, it is read as it is).
  if (!noAtime && OwnFile(st)) ::fcntl(fd, F_SETFL, O_NONBLOCK | O_NOATIME);
  error = 0;
  return fd;
}

int ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

CPathAt::CPathAt(const std::string& path) : m_folder(AT_FDCWD) {
  if (path.size() < PATH_MAX) {
    m_name = path;
    return;
  }
  m_folder = OpenParentFolder(path, m_name, m_error);
  if (m_folder < 0) {
    m_folder = AT_FDCWD;
    m_name.clear();
  }
}

CPathAt::~CPathAt() {
  if (m_folder >= 0) ::close(m_folder);
}

int StatPath(const std::string& path, struct stat& st, bool followLink) {
  const CPathAt at(path);
  if (!at.IsOpen()) return at.Error();
  return ::fstatat(at.Folder(), at.Name(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int StatxPath(const std::string& path, unsigned int mask, struct statx& sx) {
  const CPathAt at(path);
  if (!at.IsOpen()) return at.Error();
  return ::statx(at.Folder(), at.Name(), AT_SYMLINK_NOFOLLOW, mask, &sx) == 0 ? 0 : errno;
}

int OpenPath(const std::string& path, int flags, mode_t mode) {
  const CPathAt at(path);
  if (!at.IsOpen()) {
    errno = at.Error();
    return -1;
  }
  return ::openat(at.Folder(), at.Name(), flags, mode);
}

int UnlinkPath(const std::string& path) {
  const CPathAt at(path);
  if (!at.IsOpen()) return at.Error();
  return ::unlinkat(at.Folder(), at.Name(), 0) == 0 ? 0 : errno;
}

int RenamePathNoReplace(const std::string& from, const std::string& to) {
  const CPathAt source(from);
  if (!source.IsOpen()) return source.Error();
  const CPathAt target(to);
  if (!target.IsOpen()) return target.Error();
  return ::renameat2(source.Folder(), source.Name(), target.Folder(), target.Name(), RENAME_NOREPLACE) == 0 ? 0
                                                                                                            : errno;
}

int LinkPath(const std::string& from, const std::string& to) {
  const CPathAt source(from);
  if (!source.IsOpen()) return source.Error();
  const CPathAt target(to);
  if (!target.IsOpen()) return target.Error();
  return ::linkat(source.Folder(), source.Name(), target.Folder(), target.Name(), 0) == 0 ? 0 : errno;
}

void SyncParentFolder(const std::string& path) {
  std::string leaf;
  int error = 0;
  const int parent = OpenParentFolder(path, leaf, error);
  if (parent < 0) return;
  const int fd = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(parent);
  if (fd < 0) return;
  GetKeptFileCalls().fsync(fd);
  ::close(fd);
}

void ReserveDescriptorSlots(int slots) {
  rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < static_cast<rlim_t>(slots))
    slots = static_cast<int>(limit.rlim_cur);
  if (slots < 2) return;
  // A descriptor placed at the last slot makes the table that large; the table stays when it is closed.
  const int any = ::open("/", O_PATH | O_CLOEXEC);
  if (any < 0) return;
  const int last = ::fcntl(any, F_DUPFD_CLOEXEC, slots - 1);
  if (last >= 0) ::close(last);
  ::close(any);
}

namespace {
/** The descriptor limit before RaiseDescriptorLimit raised it, and whether it did (set at start-up, read in
 *  children between fork and exec). */
rlimit g_startingLimit{};
bool g_limitRaised = false;
}  // namespace

void RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  const rlimit starting = limit;
  limit.rlim_cur = limit.rlim_max;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  g_startingLimit = starting;
  g_limitRaised = true;
}

void RestoreStartingDescriptorLimit() {
  if (g_limitRaised) ::setrlimit(RLIMIT_NOFILE, &g_startingLimit);
}

size_t FreeDescriptorSlots() {
  // A limit without bound still stops at the kernel's own ceiling for one process.
  constexpr rlim_t kUnbounded = rlim_t{1} << 20;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const rlim_t slots = limit.rlim_cur == RLIM_INFINITY ? kUnbounded : std::min(limit.rlim_cur, kUnbounded);
  DIR* open = ::opendir("/proc/self/fd");
  // Without the process's own listing, half the limit is taken as used.
  if (open == nullptr) return static_cast<size_t>(slots / 2);
  rlim_t used = 0;
  while (const dirent* entry = ::readdir(open)) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && number != static_cast<unsigned long>(::dirfd(open)) && number < slots)
      ++used;
  }
  ::closedir(open);
  return used < slots ? static_cast<size_t>(slots - used) : 0;
}

bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

bool IsOutOfResources(int error) { return IsOutOfDescriptors(error) || error == ENOMEM; }

std::string FileKindText(mode_t mode) {
  if (S_ISDIR(mode)) return "文件夹";
  if (S_ISFIFO(mode)) return "命名管道";
  if (S_ISSOCK(mode)) return "套接字";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "设备";
  return "特殊文件";
}

std::string RegularFileErrorText(int error, mode_t mode) {
  if (error != EINVAL) return GetSystemErrorText(WinErrorFromErrno(error));
  if ((mode & S_IFMT) == 0 || S_ISREG(mode)) return "不是普通文件";
  return "不是普通文件（" + FileKindText(mode) + "）";
}

CFdCloser::~CFdCloser() { Close(); }

int CFdCloser::Close() {
  if (m_fd < 0) return 0;
  const int rc = ::close(m_fd);
  m_fd = -1;
  return rc == 0 ? 0 : errno;
}
