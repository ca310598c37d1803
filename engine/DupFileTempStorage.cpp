// One temporary file holding a sorted run of match keys.
#include "engine/DupFileTempStorage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/SystemError.h"

namespace {
constexpr size_t kBufferSize = 256 * 1024;
}

CDupFileTempStorage::CDupFileTempStorage(const std::string& folder) {
  std::string pattern = folder.empty() ? GetTempFolder() : folder;
  if (pattern.empty() || pattern.back() != '/') pattern.push_back('/');
  pattern += "gmrXXXXXX.tmp";
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) {
    const int err = errno;
    throw CTempRunError("CDupFileTempStorage::GetTempFilePath failed in call to GetTempFileName (" + pattern + ")",
                        WinErrorFromErrno(err));
  }
  ::close(fd);
  m_path = std::move(pattern);
}

CDupFileTempStorage::~CDupFileTempStorage() {
  if (m_file) std::fclose(m_file);
  std::free(m_line);
  if (m_deleteOnClose) ::unlink(m_path.c_str());
}

std::string CDupFileTempStorage::GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

void CDupFileTempStorage::Fail(const char* what, int err) const {
  throw CTempRunError(std::string("The temporary file ") + m_path + " could not be " + what + ": " +
                          std::strerror(err),
                      WinErrorFromErrno(err));
}

void CDupFileTempStorage::Open(const char* mode) {
  Close();
  m_file = std::fopen(m_path.c_str(), mode);
  if (!m_file) Fail("opened", errno);
  std::setvbuf(m_file, nullptr, _IOFBF, kBufferSize);
  m_writing = mode[0] != 'r';
}

void CDupFileTempStorage::WriteLines(const std::vector<std::string>& keys) {
  Open("we");
  for (const std::string& key : keys) WriteLine(key);
  Close();
}

void CDupFileTempStorage::OpenForWrite() { Open("ae"); }

void CDupFileTempStorage::WriteLine(std::string_view key) {
  if (!m_file || !m_writing) Fail("written", EBADF);
  if (std::fwrite(key.data(), 1, key.size(), m_file) != key.size() || std::fputc('\n', m_file) == EOF)
    Fail("written", errno ? errno : EIO);
}

void CDupFileTempStorage::OpenForRead() { Open("re"); }

bool CDupFileTempStorage::ReadLine(std::string& line) {
  if (!m_file || m_writing) Fail("read", EBADF);
  errno = 0;
  const ssize_t length = ::getline(&m_line, &m_lineCapacity, m_file);
  if (length < 0) {
    if (std::ferror(m_file)) Fail("read", errno ? errno : EIO);
    return false;
  }
  const size_t size = length > 0 && m_line[length - 1] == '\n' ? static_cast<size_t>(length) - 1 : length;
  line.assign(m_line, size);
  return true;
}

void CDupFileTempStorage::Close() {
  if (!m_file) return;
  std::FILE* file = m_file;
  m_file = nullptr;
  const bool wasWriting = m_writing;
  m_writing = false;
  errno = 0;
  const bool flushed = !wasWriting || (std::fflush(file) == 0 && !std::ferror(file));
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (!flushed) Fail("written", flushError ? flushError : EIO);
  if (wasWriting && !closed) Fail("written", closeError ? closeError : EIO);
}
