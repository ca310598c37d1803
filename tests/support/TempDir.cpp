#include "tests/support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Removes everything inside the open folder `folder` through descriptors, so trees deeper than the
// path limit go too, one folder open at a time whatever their depth. Tests may leave read-only folders
// behind: the owner gets its rights back first.
void RemoveContents(int folder) {
  // The names of the folders gone into below `folder`, each removed once emptied; folders that cannot be
  // removed are passed over from then on.
  std::vector<std::string> into;
  std::set<std::pair<dev_t, ino_t>> stuck;
  int current = ::dup(folder);
  while (current >= 0) {
    std::string subfolder;
    struct stat subfolderStatus {};
    DIR* listing = ::fdopendir(::dup(current));
    while (listing != nullptr && subfolder.empty()) {
      const dirent* entry = ::readdir(listing);
      if (entry == nullptr) break;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      struct stat st {};
      if (::fstatat(current, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        if (stuck.count({st.st_dev, st.st_ino}) != 0) continue;
        ::fchmodat(current, name, st.st_mode | S_IRWXU, 0);
        subfolder = name;
        subfolderStatus = st;
      } else {
        ::unlinkat(current, name, 0);
      }
    }
    if (listing != nullptr) ::closedir(listing);
    if (!subfolder.empty()) {
      const int child = ::openat(current, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) {
        ::close(current);
        current = child;
        into.push_back(subfolder);
      } else if (::unlinkat(current, subfolder.c_str(), AT_REMOVEDIR) != 0) {
        stuck.insert({subfolderStatus.st_dev, subfolderStatus.st_ino});
      }
      continue;
    }
    // Emptied: back up one level and remove it.
    if (into.empty()) {
      ::close(current);
      break;
    }
    struct stat self {};
    ::fstat(current, &self);
    const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(current);
    current = parent;
    if (current >= 0 && ::unlinkat(current, into.back().c_str(), AT_REMOVEDIR) != 0)
      stuck.insert({self.st_dev, self.st_ino});
    into.pop_back();
  }
}

}  // namespace

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "geminor-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent);
  m_path = pattern;
}

TempDir::~TempDir() {
  ::chmod(m_path.c_str(), S_IRWXU);
  const int folder = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    RemoveContents(folder);
    ::close(folder);
  }
  ::rmdir(m_path.c_str());
}

std::string TempDir::WriteFile(const std::string& name, const std::string& content) const {
  const std::filesystem::path path = std::filesystem::path(m_path) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
  return path.string();
}

std::string TempDir::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
