// The engine's own 128-bit content check of a found file.
#include "engine/ContentDigest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {
// Closes the descriptor on every way out of Compute; a failed open (a negative value) is never
// closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

struct StateDeleter {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};
}  // namespace

std::optional<ContentDigestValue> CContentDigest::Compute(const CDupFileInfo& record, int64_t limit,
                                                          const std::atomic<bool>* cancel,
                                                          const std::function<void()>& pauseGate) {
  // O_NOFOLLOW makes the open fail when a symbolic link now stands at the path, and O_NONBLOCK
  // keeps the open from waiting on a FIFO put there.
  const FileDescriptor fd(::open(record.GetFullPath().c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != record.GetSize()) return std::nullopt;
  // An inode of 0 means the record holds no identity, so only the size is compared then.
  if (record.GetInode() != 0 && (st.st_dev != record.GetDevice() || st.st_ino != record.GetInode()))
    return std::nullopt;

  // For example, a limit of 256 KiB on a 100-byte file reads 100 bytes, and so does any larger
  // limit.
  const int64_t wanted = std::min<int64_t>(limit, record.GetSize());
  if (wanted > kBlockSize) ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // One buffer per thread, made on its first call and reused by every later call.
  thread_local std::vector<char> buffer(static_cast<size_t>(kBlockSize));
  const std::unique_ptr<XXH3_state_t, StateDeleter> state(XXH3_createState());
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) return std::nullopt;

  int64_t done = 0;
  while (done < wanted) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return std::nullopt;
    if (pauseGate) pauseGate();
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(kBlockSize, wanted - done));
    const ssize_t got = ::read(fd.Get(), buffer.data(), chunk);
    // An interrupted read is retried; any other error, or an end before `wanted` bytes (the file
    // shrank), gives nullopt.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    XXH3_128bits_update(state.get(), buffer.data(), static_cast<size_t>(got));
    done += got;
  }
  const XXH128_hash_t digest = XXH3_128bits_digest(state.get());
  return ContentDigestValue{digest.low64, digest.high64};
}
