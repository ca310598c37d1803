// The target of a kept file and the temporary file beside it.
#include "platform/WriteTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the system follows for one path before it gives up with ELOOP.
constexpr int kMostLinks = 40;
constexpr size_t kRandomLetters = 6;

// The folder that holds `path`, as the system resolves it: "." for a bare name.
std::string FolderOf(const std::string& path) {
  const std::string folder = CFileUtil::GetFolderPart(path);
  return folder.empty() ? std::string(".") : folder;
}

// Whether a link (its own status `link`) in the folder of status `folder` may be followed. Anyone may put a link
// into a folder that everyone may write, and the sticky bit keeps only its removal to its owner: such a link is
// followed only when it is this process's user's own or the folder owner's, as the system's protection of those
// folders has it.
bool MayFollowLink(const struct stat& folder, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || folder.st_uid == link.st_uid;
}

// The text of the link `name` in the folder `folder`. Answers 0 or the errno.
int ReadLinkAt(int folder, const std::string& name, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  if (length < 0) return errno;
  if (static_cast<size_t>(length) == sizeof buffer) return ENAMETOOLONG;
  text.assign(buffer, static_cast<size_t>(length));
  return 0;
}

// Puts the names of `path` between its slashes on `pending`, last first, so that the next one to walk is at the
// back.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) pending.push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// The path of `name` in the folder at `folder` ("" for the working folder).
std::string Below(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

CWriteTarget Refused(const std::string& path, int error, std::string reason) {
  CWriteTarget target;
  target.path = path;
  target.error = error;
  target.reason = std::move(reason);
  return target;
}

// The refusal of the link at `link`, whose file cannot be looked at (errno `error`).
CWriteTarget LinkLeadsNowhere(const std::string& link, int error) {
  if (error == ENOENT || error == ENOTDIR) return Refused(link, ENOENT, "是指向不存在的文件的符号链接，不能写入");
  if (error == ELOOP) return Refused(link, ELOOP, "是循环的符号链接（链接层数过多），不能写入");
  return Refused(link, error, "是符号链接，它指向的文件无法访问（" + GetErrnoText(error) + "），不能写入");
}

// Six letters or digits for a temporary name; the name is created exclusively, so they need only differ.
std::string RandomLetters() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters];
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

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// `name` cut to at most `length` bytes, never inside a character (a UTF-8 character has at most three bytes
// after its first).
std::string ShortenedName(const std::string& name, size_t length) {
  if (name.size() <= length) return name;
  size_t cut = length;
  for (int step = 0; step < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80; ++step) --cut;
  return name.substr(0, cut);
}

// The names of the temporary files of one target and kind: head (the prefix, the target's name and "."), the
// writer's process id, "-", six letters or digits, suffix.
class CTempNames {
 public:
  CTempNames(const std::string& prefix, const std::string& targetName, const std::string& suffix, size_t longest)
      : m_suffix(suffix) {
    const size_t fixed = prefix.size() + 1 + std::to_string(::getpid()).size() + 1 + kRandomLetters + suffix.size();
    m_head = prefix + ShortenedName(targetName, longest > fixed ? longest - fixed : 0) + ".";
  }

  // A new name for this process.
  std::string Next() const { return m_head + std::to_string(::getpid()) + "-" + RandomLetters() + m_suffix; }

  // The writer's process id when `name` has exactly this pattern, else 0.
  pid_t WriterOf(const std::string& name) const {
    const size_t fixed = m_head.size() + 1 + kRandomLetters + m_suffix.size();
    if (name.size() <= fixed || name.compare(0, m_head.size(), m_head) != 0 ||
        name.compare(name.size() - m_suffix.size(), m_suffix.size(), m_suffix) != 0)
      return 0;
    const size_t letters = name.size() - m_suffix.size() - kRandomLetters;
    if (name[letters - 1] != '-') return 0;
    for (size_t i = letters; i < letters + kRandomLetters; ++i)
      if (!IsLetterOrDigit(name[i])) return 0;
    const std::string digits = name.substr(m_head.size(), letters - 1 - m_head.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(digits));
  }

 private:
  std::string m_head;
  std::string m_suffix;
};

// Removes from `folder` the temporary files of `names` whose writer has ended without removing them (killed, or
// the machine stopped): regular files of this user only, never one whose writer still runs.
void RemoveStaleTemporaries(const std::string& folder, const CTempNames& names) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t writer = names.WriterOf(entry->d_name);
    if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(listing);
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
  target.path = path;
  if (path.empty()) return target;
  // The path is walked name by name, as the system resolves it, so that every link on the way is looked at before
  // it is followed: a link that stands for a folder of the target as well as one that stands for the file. What
  // has been walked is then a path without links, the one the file is written to.
  std::vector<std::string> pending;
  PushNames(path, pending);
  std::string walked = path[0] == '/' ? "/" : "";
  std::optional<CFdCloser> folder;
  folder.emplace(::open(walked.empty() ? "." : "/", kFolderFlags));
  struct stat folderStatus {};
  if (!folder->IsOpen() || ::fstat(folder->Get(), &folderStatus) != 0) return target;
  struct stat current = folderStatus;  // the status of what `walked` names
  std::string lastLink;                // the link followed for the last name, when one was
  int links = 0;
  // Nothing where the last link leads: the link would become the file. Nothing on the way otherwise: the file is
  // new, and creating it there fails with the system's reason.
  const auto unreachable = [&](const std::string& here, int error) {
    if (!lastLink.empty()) return LinkLeadsNowhere(lastLink, error);
    target.path = here;
    for (auto name = pending.rbegin(); name != pending.rend(); ++name) target.path = Below(target.path, *name);
    return target;
  };
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const std::string here = Below(walked, name);
    if (name == ".") {
      walked = here;
      current = folderStatus;
      continue;
    }
    struct stat st {};
    if (::fstatat(folder->Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return unreachable(here, errno);
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMostLinks) return LinkLeadsNowhere(here, ELOOP);
      if (!MayFollowLink(folderStatus, st))
        return Refused(here, EACCES, "是其他用户在所有人可写的共享文件夹（带粘滞位）中建立的符号链接，不能写入");
      std::string text;
      if (const int error = ReadLinkAt(folder->Get(), name, text); error != 0) return LinkLeadsNowhere(here, error);
      if (pending.empty()) lastLink = here;
      // A relative link is relative to the folder it lies in; an absolute one starts again at the root.
      PushNames(text, pending);
      if (!text.empty() && text[0] == '/') {
        walked.assign(1, '/');
        folder.emplace(::open("/", kFolderFlags));
        if (!folder->IsOpen() || ::fstat(folder->Get(), &folderStatus) != 0) return unreachable(walked, errno);
      }
      current = folderStatus;
      continue;
    }
    walked = here;
    current = st;
    if (pending.empty()) break;
    if (!S_ISDIR(st.st_mode)) return unreachable(here, ENOTDIR);
    folder.emplace(::openat(folder->Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!folder->IsOpen() || ::fstat(folder->Get(), &folderStatus) != 0) return unreachable(here, errno);
  }
  // A path that ends in "/" names a folder, and no file is written in its place: creating one there fails.
  if (path.back() == '/' && !S_ISDIR(current.st_mode)) return unreachable(walked + "/", ENOTDIR);
  target.path = walked;
  if (S_ISREG(current.st_mode)) {
    target.exists = true;
    target.existing = current;
    return target;
  }
  target.error = S_ISDIR(current.st_mode) ? EISDIR : EINVAL;
  target.reason = "不是普通文件（" + FileKindText(current.st_mode) + "），不能写入";
  return target;
}

int CreateTempBeside(const CWriteTarget& target, const std::string& prefix, const std::string& suffix,
                     std::string& tempPath) {
  const std::string folder = CFileUtil::GetFolderPart(target.path);
  const long longest = ::pathconf(FolderOf(target.path).c_str(), _PC_NAME_MAX);
  const CTempNames names(prefix, CFileUtil::GetFileNamePart(target.path), suffix,
                         longest > 0 ? static_cast<size_t>(longest) : NAME_MAX);
  RemoveStaleTemporaries(FolderOf(target.path), names);
  // What replaces a file may be as private as the file: it starts closed to others and opens up to the
  // old mode only once it has the old owner. A new file is created with the mode it keeps.
  const mode_t createMode = target.exists ? 0600 : 0666;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = folder + names.Next();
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
