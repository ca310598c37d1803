// One temporary file holding a sorted run of match keys.
#include "engine/DupFileTempStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/SystemError.h"

namespace {
constexpr size_t kBufferSize = 256 * 1024;
}

CDupFileTempStorage::CDupFileTempStorage(const std::string& folder) : m_folder(folder.empty() ? GetTempFolder() : folder) {
  m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: the name goes as soon as the file is made.
    std::string pattern = m_folder;
    if (pattern.empty() || pattern.back() != '/') pattern.push_back('/');
    pattern += "gmrXXXXXX.tmp";
    m_fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (m_fd >= 0) ::unlink(pattern.c_str());
  }
  if (m_fd < 0) {
    const int err = errno;
    throw CTempRunError("CDupFileTempStorage::GetTempFilePath failed in call to GetTempFileName (" + m_folder + ")",
                        WinErrorFromErrno(err));
  }
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

CDupFileTempStorage::~CDupFileTempStorage() {
  if (m_file) std::fclose(m_file);
  std::free(m_line);
  ::close(m_fd);
}

std::string CDupFileTempStorage::GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

void CDupFileTempStorage::Fail(const char* what, int err) const {
  throw CTempRunError(
      std::string("无法") + what + "临时文件（在 " + m_folder + " 中）：" + GetSystemErrorText(WinErrorFromErrno(err)),
      WinErrorFromErrno(err));
}

void CDupFileTempStorage::Open(const char* mode, bool truncate) {
  Close();
  if (truncate && ::ftruncate(m_fd, 0) != 0) Fail("打开", errno);
  // The stream shares the file's offset: reading starts at the beginning, writing after what is there.
  if (::lseek(m_fd, 0, mode[0] == 'r' ? SEEK_SET : SEEK_END) < 0) Fail("打开", errno);
  const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  m_file = fd < 0 ? nullptr : ::fdopen(fd, mode);
  if (!m_file) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    Fail("打开", err);
  }
  std::setvbuf(m_file, nullptr, _IOFBF, kBufferSize);
  m_writing = mode[0] != 'r';
}

void CDupFileTempStorage::WriteLines(const std::vector<std::string>& keys) {
  Open("w", true);
  for (const std::string& key : keys) WriteLine(key);
  Close();
}

void CDupFileTempStorage::OpenForWrite() { Open("a", false); }

void CDupFileTempStorage::WriteLine(std::string_view key) {
  if (!m_file || !m_writing) Fail("写入", EBADF);
  if (std::fwrite(key.data(), 1, key.size(), m_file) != key.size() || std::fputc('\n', m_file) == EOF)
    Fail("写入", errno ? errno : EIO);
}

void CDupFileTempStorage::OpenForRead() { Open("r", false); }

bool CDupFileTempStorage::ReadLine(std::string& line) {
  if (!m_file || m_writing) Fail("读取", EBADF);
  errno = 0;
  const ssize_t length = ::getline(&m_line, &m_lineCapacity, m_file);
  if (length < 0) {
    if (std::ferror(m_file)) Fail("读取", errno ? errno : EIO);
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
  if (!flushed) Fail("写入", flushError ? flushError : EIO);
  if (wasWriting && !closed) Fail("写入", closeError ? closeError : EIO);
}
