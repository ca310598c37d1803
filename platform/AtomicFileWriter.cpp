// The temporary file beside a kept file's target: written, synced, closed, then renamed into place.
#include "platform/AtomicFileWriter.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "platform/FileWrite.h"
#include "platform/KeptFileCalls.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

CAtomicFileWriter::~CAtomicFileWriter() { Abort(); }

bool CAtomicFileWriter::Open(const std::string& path, const std::string& prefix, const std::string& suffix) {
  if (path.empty()) {
    // Never a nameless file in the working folder: an empty path names no target.
    Abort();
    m_target = CWriteTarget();
    m_errno = 0;
    return Fail(ENOENT);
  }
  return Open(CheckWriteTarget(path), prefix, suffix);
}

bool CAtomicFileWriter::Open(const CWriteTarget& target, const std::string& prefix, const std::string& suffix) {
  Abort();
  m_target = target;
  m_error.clear();
  m_errno = 0;
  if (target.error != 0) {
    m_errno = target.error;
    m_error = target.path + ": " + target.reason;
    return false;
  }
  m_fd = CreateTempBeside(target, prefix, suffix, m_tempPath);
  return m_fd >= 0 || Fail(errno);
}

bool CAtomicFileWriter::Write(std::string_view data) {
  if (m_errno != 0) return false;
  if (m_fd < 0) return Fail(EBADF);
  const int err = WriteAll(m_fd, data);
  return err == 0 || Fail(err);
}

bool CAtomicFileWriter::Close() {
  if (m_errno != 0) return false;
  if (m_fd < 0) return !m_tempPath.empty() || Fail(EBADF);
  // The data reaches the disk before the file takes the target's name: a crash right after the rename
  // must find the new file whole, never an empty file in place of the old one.
  if (GetKeptFileCalls().fsync(m_fd) != 0) return Fail(errno);
  const int fd = m_fd;
  m_fd = -1;
  return ::close(fd) == 0 || Fail(errno);
}

bool CAtomicFileWriter::Commit(PlaceFn place) {
  if (!Close()) return false;
  int err = 0;
  if (place != nullptr) {
    err = place(m_tempPath, m_target.path);
  } else if (GetKeptFileCalls().rename(m_tempPath.c_str(), m_target.path.c_str()) != 0) {
    err = errno;
  }
  if (err != 0) return Fail(err);
  m_tempPath.clear();
  SyncParentFolder(m_target.path);
  return true;
}

void CAtomicFileWriter::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}

bool CAtomicFileWriter::Fail(int err) {
  if (m_errno == 0) {
    m_errno = err != 0 ? err : EIO;
    m_error = m_target.path + ": " + GetSystemErrorText(WinErrorFromErrno(m_errno));
  }
  Abort();
  return false;
}
