#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileWrite.h"
#include "platform/PathParts.h"

namespace {

std::string ErrnoText(const std::string& what, int err) {
  return what + ": " + std::strerror(err);
}

bool CopyFileContents(const std::string& from, const std::string& to) {
  std::string data;
  if (!ReadWholeFile(from, data, nullptr)) return false;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, data) == 0 && ::fsync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

// The file a rewrite must replace: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
  }
  return path;
}

}  // namespace

std::string BackupPathFor(const std::string& path) {
  CPathParts parts(path);
  return parts.GetDrive() + parts.GetDir() + parts.GetFileName() + ".bak";
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string* error, bool* missing) {
  data.clear();
  if (missing) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = (errno == ENOENT || errno == ENOTDIR);
    if (error) *error = ErrnoText(path, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = path + ": not a regular file";
    ::close(fd);
    return false;
  }
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = ErrnoText(path, errno);
      ::close(fd);
      data.clear();
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& requestedPath, std::string_view data, BackupMode backup,
                         std::string* error) {
  const std::string path = ResolveTarget(requestedPath);
  const std::string folder = CPathParts(path).GetDir();
  std::string tmp = (folder.empty() ? std::string("./") : folder) + ".gmr-write-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    if (error) *error = ErrnoText(path, errno);
    return false;
  }
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  const mode_t mode = replacing ? (old.st_mode & 07777) : 0644;

  int err = WriteAll(fd, data);
  if (err == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) err = errno;
  bool ok = err == 0;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && replacing && backup == BackupMode::KeepAsBak) {
    const std::string bak = BackupPathFor(path);
    ::unlink(bak.c_str());
    if (::link(path.c_str(), bak.c_str()) != 0 && !CopyFileContents(path, bak)) {
      ok = false;
      err = errno ? errno : EIO;
    }
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    if (error) *error = ErrnoText(path, err);
    return false;
  }
  return true;
}
