#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/FileWrite.h"
#include "platform/PathParts.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/WriteTarget.h"

namespace {

// "<path>: <reason>": the callers put the file's role in front ("无法读取工程文件：").
std::string ErrnoText(const std::string& path, int err) {
  return path + ": " + GetSystemErrorText(WinErrorFromErrno(err));
}

// The backup copy where a hard link cannot be made: the old file's content, owner and mode, put in place
// as a whole like any rewrite.
bool CopyToBackup(const CWriteTarget& target, const std::string& bak) {
  std::string data;
  if (!ReadWholeFile(target.path, data, nullptr)) return false;
  std::string tmp;
  const int fd = CreateTempBeside(target, ".gmr-write-", std::string(), tmp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), bak.c_str()) == 0;
  if (!ok) {
    const int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
  }
  return ok;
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
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(st.st_mode)) {
    if (error)
      *error = statError != 0 ? ErrnoText(path, statError) : path + ": " + RegularFileErrorText(EINVAL, st.st_mode);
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
  const CWriteTarget target = CheckWriteTarget(requestedPath);
  const std::string& path = target.path;
  if (target.error != 0) {
    if (error) *error = path + ": " + target.reason;
    errno = target.error;
    return false;
  }
  std::string tmp;
  const int fd = CreateTempBeside(target, ".gmr-write-", std::string(), tmp);
  if (fd < 0) {
    if (error) *error = ErrnoText(path, errno);
    return false;
  }

  int err = WriteAll(fd, data);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  bool ok = err == 0;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && target.exists && backup == BackupMode::KeepAsBak) {
    const std::string bak = BackupPathFor(path);
    ::unlink(bak.c_str());
    if (::link(path.c_str(), bak.c_str()) != 0 && !CopyToBackup(target, bak)) {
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
