// The target of a kept file and the temporary file beside it.
#include "platform/WriteTarget.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/RegularFile.h"

namespace {

constexpr int kNameAttempts = 100;

// The file a rewrite must replace: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

// Six letters or digits for a temporary name; the name is created exclusively, so they need only differ.
std::string RandomLetters() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t seed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
                    (static_cast<uint64_t>(::getpid()) << 40) ^ (counter++ * 0x9E3779B97F4A7C15ULL);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(seed);
      seed >>= 8;
    }
  }
  std::string letters;
  for (const unsigned char byte : bytes) letters += kLetters[byte % (sizeof kLetters - 1)];
  return letters;
}

// Gives the new file the owner and mode of the file it replaces. False, with errno set, when the mode
// cannot be given.
bool TakeOverOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only the super-user may give a file away; others may still give it a group they belong to. Where
      // neither is allowed the new file simply belongs to the writer, as any rewrite would.
      [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  // The mode comes after the owner: a change of owner may clear the set-user and set-group bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

CWriteTarget CheckWriteTarget(const std::string& path) {
  CWriteTarget target;
  target.path = ResolveTarget(path);
  struct stat st {};
  if (::stat(target.path.c_str(), &st) != 0) return target;
  if (S_ISREG(st.st_mode)) {
    target.exists = true;
    target.existing = st;
    return target;
  }
  target.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  target.reason = "不是普通文件（" + FileKindText(st.st_mode) + "），不能写入";
  return target;
}

int CreateTempBeside(const CWriteTarget& target, const std::string& prefix, const std::string& suffix,
                     std::string& tempPath) {
  const size_t slash = target.path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1);
  // What replaces a file may be as private as the file: it starts closed to others and opens up to the
  // old mode only once it has the old owner. A new file is created with the mode it keeps.
  const mode_t createMode = target.exists ? 0600 : 0666;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = folder + prefix + RandomLetters() + suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (target.exists && !TakeOverOwnerAndMode(fd, target.existing)) {
      const int err = errno != 0 ? errno : EPERM;
      ::close(fd);
      ::unlink(candidate.c_str());
      errno = err;
      return -1;
    }
    tempPath = std::move(candidate);
    return fd;
  }
  errno = EEXIST;
  return -1;
}
