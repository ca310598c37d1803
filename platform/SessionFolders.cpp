// The home folder a desktop session gives a process, found when a bare environment (cron, su, ssh) lacks it.
#include "platform/SessionFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/FileOwner.h"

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
