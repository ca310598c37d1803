// One temporary file holding a sorted run of match keys.
#include "engine/DupFileTempStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/SessionFolders.h"
#include "platform/SystemError.h"

namespace {
/** Small enough that the buffers of a merge's many runs, opened and closed again and again, come from memory
 *  the process already uses instead of fresh pages each time. */
constexpr size_t kBufferSize = 16 * 1024;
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
    const std::optional<UnusableFolder> unusable = CheckTempFolder(m_folder);
    throw CTempRunError("无法在临时文件夹 " + m_folder + " 中建立排序用的临时文件：" +
                            (unusable ? unusable->reason : GetSystemErrorText(WinErrorFromErrno(err))),
                        WinErrorFromErrno(err));
  }
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

CDupFileTempStorage::~CDupFileTempStorage() { ::close(m_fd); }

std::string CDupFileTempStorage::GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

void CDupFileTempStorage::Fail(const char* what, int err) const {
  throw CTempRunError(
      std::string("无法") + what + "临时文件（在 " + m_folder + " 中）：" + GetSystemErrorText(WinErrorFromErrno(err)),
      WinErrorFromErrno(err));
}

void CDupFileTempStorage::Open(Mode mode, bool truncate) {
  Close();
  if (truncate && ::ftruncate(m_fd, 0) != 0) Fail("打开", errno);
  // Reading starts at the beginning, writing after what is there.
  m_offset = 0;
  if (mode == Mode::Writing) {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail("打开", errno);
    m_offset = st.st_size;
  }
  // Not cleared: only the part a run uses is ever touched.
  m_buffer.reset(new char[kBufferSize]);
  m_capacity = kBufferSize;
  m_begin = 0;
  m_end = 0;
  m_mode = mode;
}

void CDupFileTempStorage::WriteLines(const std::vector<std::string>& keys) {
  Open(Mode::Writing, true);
  for (const std::string& key : keys) WriteLine(key);
  Close();
}

void CDupFileTempStorage::OpenForWrite() { Open(Mode::Writing, false); }

void CDupFileTempStorage::WriteLine(std::string_view key) {
  if (m_mode != Mode::Writing) Fail("写入", EBADF);
  if (m_end + key.size() + 1 > m_capacity) {
    Flush();
    // A key longer than the buffer makes it grow.
    if (key.size() + 1 > m_capacity) Grow(key.size() + 1);
  }
  std::memcpy(m_buffer.get() + m_end, key.data(), key.size());
  m_end += key.size();
  m_buffer[m_end++] = '\n';
}

void CDupFileTempStorage::Flush() {
  while (m_begin < m_end) {
    const ssize_t wrote = ::pwrite(m_fd, m_buffer.get() + m_begin, m_end - m_begin, m_offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) Fail("写入", wrote < 0 ? errno : EIO);
    m_begin += static_cast<size_t>(wrote);
    m_offset += wrote;
  }
  m_begin = 0;
  m_end = 0;
}

void CDupFileTempStorage::OpenForRead() { Open(Mode::Reading, false); }

bool CDupFileTempStorage::Fill() {
  // What is not yet taken moves to the front; a line longer than the buffer makes it grow.
  if (m_begin > 0) {
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_capacity) Grow(2 * m_capacity);
  for (;;) {
    const ssize_t got = ::pread(m_fd, m_buffer.get() + m_end, m_capacity - m_end, m_offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("读取", errno);
    m_end += static_cast<size_t>(got);
    m_offset += got;
    return got > 0;
  }
}

bool CDupFileTempStorage::ReadLine(std::string& line) {
  if (m_mode != Mode::Reading) Fail("读取", EBADF);
  size_t searched = m_begin;
  for (;;) {
    const void* found = std::memchr(m_buffer.get() + searched, '\n', m_end - searched);
    if (found != nullptr) {
      const size_t end = static_cast<size_t>(static_cast<const char*>(found) - m_buffer.get());
      line.assign(m_buffer.get() + m_begin, end - m_begin);
      m_begin = end + 1;
      return true;
    }
    const size_t pending = m_end - m_begin;
    if (!Fill()) {
      // A last line without its line break is a line too.
      if (m_begin == m_end) return false;
      line.assign(m_buffer.get() + m_begin, m_end - m_begin);
      m_begin = m_end;
      return true;
    }
    searched = m_begin + pending;
  }
}

void CDupFileTempStorage::Close() {
  if (m_mode == Mode::Closed) return;
  const bool writing = m_mode == Mode::Writing;
  m_mode = Mode::Closed;
  if (writing) {
    try {
      Flush();
    } catch (const CTempRunError&) {
      m_buffer.reset();
      m_capacity = 0;
      throw;
    }
  }
  m_buffer.reset();
  m_capacity = 0;
  m_begin = 0;
  m_end = 0;
}

void CDupFileTempStorage::Grow(size_t capacity) {
  std::unique_ptr<char[]> larger(new char[capacity]);
  std::memcpy(larger.get(), m_buffer.get(), m_end);
  m_buffer = std::move(larger);
  m_capacity = capacity;
}
