// The folders a desktop session gives a process, found or supplied when a bare environment (cron, su, ssh) lacks them.
#include "platform/SessionFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/FileOwner.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

// An absolute path that is not the root: the root is nobody's home, and nothing is ever stored there.
bool MayBeHome(const std::string& path) {
  return !path.empty() && path.front() == '/' && std::filesystem::path(path).lexically_normal() != "/";
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ChooseHomeFolder(const char* homeVariable, const std::function<std::string()>& accountHome) {
  if (homeVariable != nullptr && MayBeHome(homeVariable)) return homeVariable;
  const std::string account = accountHome();
  return MayBeHome(account) && IsFolder(account) ? account : std::string();
}

std::string HomeFolder() {
  return ChooseHomeFolder(std::getenv("HOME"), [] {
    std::string home;
    return GetAccountHomeFolder(::getuid(), home) ? home : std::string();
  });
}

bool AdoptHomeFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return false;
  const char* current = std::getenv("HOME");
  if (current == nullptr || home != current) ::setenv("HOME", home.c_str(), 1);
  return true;
}

void ProvideRuntimeFolder() {
  const char* current = std::getenv("XDG_RUNTIME_DIR");
  if (current != nullptr && *current != '\0') return;
  std::string user;
  if (!GetLoggedOnUserName(user)) user = std::to_string(::geteuid());
  const std::string folder = QDir::tempPath().toStdString() + "/runtime-" + user;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  // Opened without following a link, so that the checks and the mode apply to the folder itself.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  const bool usable =
      ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
  ::close(fd);
  if (usable) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

std::optional<UnusableFolder> CheckTempFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    const int err = errno;
    return UnusableFolder{folder, err == ENOENT ? "不存在" : GetErrnoText(err)};
  }
  if (!S_ISDIR(st.st_mode))
    return UnusableFolder{
        folder, "不是文件夹，而是" + (S_ISREG(st.st_mode) ? std::string("普通文件") : FileKindText(st.st_mode))};
  // A file is made there: the folder must let this user write and pass, as the system grants it.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    const int err = errno;
    return UnusableFolder{folder, err == EACCES || err == EPERM ? "当前用户不能在其中建立文件"
                                  : err == EROFS                ? "位于只读文件系统上"
                                                                : GetErrnoText(err)};
  }
  return std::nullopt;
}

std::optional<UnusableFolder> LeaveUnusableTempFolder() {
  const char* named = std::getenv("TMPDIR");
  if (named == nullptr || *named == '\0') return std::nullopt;
  std::optional<UnusableFolder> unusable = CheckTempFolder(named);
  if (!unusable || CheckTempFolder("/tmp")) return std::nullopt;
  ::unsetenv("TMPDIR");
  return unusable;
}
