// The report file's temporary name, buffered writes, flush to disk and rename into place.
#include "reports/ReportFile.h"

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

constexpr size_t kFlushSize = 1 << 20;

// The file a rewrite must replace: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

}  // namespace

CReportFile::~CReportFile() { Abort(); }

bool CReportFile::Fail(const std::string& path, int err) {
  if (m_errno == 0) {
    m_errno = err != 0 ? err : EIO;
    m_error = path + ": " + std::strerror(m_errno);
  }
  return false;
}

bool CReportFile::Open(const std::string& path) {
  Abort();
  m_error.clear();
  m_errno = 0;
  m_buffer.clear();
  if (path.empty()) return Fail(path, ENOENT);
  m_target = ResolveTarget(path);

  struct stat old {};
  const bool exists = ::stat(m_target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return Fail(m_target, EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return m_fd >= 0 || Fail(m_target, errno);
  }

  const std::string folder = CPathParts(m_target).GetDir();
  m_tempPath = (folder.empty() ? std::string("./") : folder) + ".gmr-report-XXXXXX";
  m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
  if (m_fd < 0) {
    const int err = errno;
    m_tempPath.clear();
    return Fail(m_target, err);
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  if (::fchmod(m_fd, mode) != 0) {
    const int err = errno;
    Abort();
    return Fail(m_target, err);
  }
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Keeps the owner of a replaced file where the system allows it; where it does not, the new
    // file simply belongs to the writer, as any rewrite would.
    [[maybe_unused]] const int ignored = ::fchown(m_fd, old.st_uid, old.st_gid);
  }
  return true;
}

bool CReportFile::Write(std::string_view text) {
  if (m_fd < 0) return m_errno == 0 ? Fail(m_target, EBADF) : false;
  if (m_errno != 0) return false;
  m_buffer.append(text);
  return m_buffer.size() < kFlushSize || Flush();
}

bool CReportFile::Flush() {
  if (const int err = WriteAll(m_fd, m_buffer); err != 0) return Fail(m_target, err);
  m_buffer.clear();
  return true;
}

bool CReportFile::Commit() {
  if (m_fd < 0) return m_errno == 0 ? Fail(m_target, EBADF) : false;
  if (m_errno != 0 || !Flush()) {
    Abort();
    return false;
  }
  const bool direct = m_tempPath.empty();
  if (!direct && ::fsync(m_fd) != 0) {
    const int err = errno;
    Abort();
    return Fail(m_target, err);
  }
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    Abort();
    return Fail(m_target, err);
  }
  if (!direct && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
    const int err = errno;
    Abort();
    return Fail(m_target, err);
  }
  m_tempPath.clear();
  return true;
}

void CReportFile::CloseQuietly() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CReportFile::Abort() {
  CloseQuietly();
  m_buffer.clear();
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}
