// The report file's temporary name, buffered writes, flush to disk and rename into place.
#include "reports/ReportFile.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/FileWrite.h"
#include "platform/SystemError.h"
#include "platform/WriteTarget.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

}  // namespace

CReportFile::~CReportFile() { Abort(); }

bool CReportFile::Fail(const std::string& path, int err) {
  if (m_errno == 0) {
    m_errno = err != 0 ? err : EIO;
    m_error = path + ": " + GetErrnoText(m_errno);
  }
  return false;
}

bool CReportFile::Open(const std::string& path) {
  Abort();
  m_error.clear();
  m_errno = 0;
  m_buffer.clear();
  if (path.empty()) return Fail(path, ENOENT);
  const CWriteTarget target = CheckWriteTarget(path);
  m_target = target.path;
  if (target.error != 0) {
    m_errno = target.error;
    m_error = m_target + ": " + target.reason;
    return false;
  }
  m_fd = CreateTempBeside(target, ".gmr-report-", std::string(), m_tempPath);
  return m_fd >= 0 || Fail(m_target, errno);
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
  if (::fsync(m_fd) != 0) {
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
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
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
