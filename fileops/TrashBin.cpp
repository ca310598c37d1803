// Moving a file to the desktop's trash through GIO, and emptying the trash.
#include "fileops/TrashBin.h"

#include <glib.h>

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "platform/Gio.h"

bool MoveFileToTrash(const std::string& path, std::string* error) {
  // The desktop's trash takes files by path, and records that path to put them back; a path beyond the
  // system's limit can be neither.
  if (path.size() >= PATH_MAX) {
    if (error != nullptr) *error = "路径超过系统的长度上限，回收站不能接收这个文件";
    return false;
  }
  std::string reason;
  const bool trashed = CGio::TrashFile(path, reason);
  if (!trashed && error != nullptr) *error = reason;
  return trashed;
}

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

/** The names in an open folder ("." and ".." left out). */
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  const int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

/** Removes an entry of a folder and everything below it, never following a symbolic link; 0 or the first errno. */
int RemoveEntry(int folder, const std::string& name) {
  if (::unlinkat(folder, name.c_str(), 0) == 0) return 0;
  if (errno != EISDIR && errno != EPERM) return errno;
  const int below = ::openat(folder, name.c_str(), kDirFlags);
  if (below < 0) return errno;
  int first = 0;
  for (const std::string& child : NamesIn(below)) {
    const int failed = RemoveEntry(below, child);
    if (first == 0) first = failed;
  }
  ::close(below);
  if (first != 0) return first;
  return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

/** True when the path is a real folder (no symbolic link) owned by this user. */
bool IsOwnFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

/** The trash folders a volume may hold for this user, as the freedesktop trash places them. */
void AddVolumeTrashFolders(const std::string& top, std::vector<std::string>& folders) {
  const std::string uid = std::to_string(::getuid());
  const std::string shared = (top == "/" ? std::string() : top) + "/.Trash";
  struct stat st {};
  // A shared .Trash counts only as a real, sticky folder: anything else may lead somewhere else.
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 &&
      IsOwnFolder(shared + "/" + uid))
    folders.push_back(shared + "/" + uid);
  const std::string own = (top == "/" ? std::string() : top) + "/.Trash-" + uid;
  if (IsOwnFolder(own)) folders.push_back(own);
}

}  // namespace

std::vector<std::string> TrashFolders() {
  std::vector<std::string> folders;
  const std::string home = std::string(g_get_user_data_dir()) + "/Trash";
  if (IsOwnFolder(home)) folders.push_back(home);
  if (std::FILE* mounts = ::setmntent("/proc/self/mounts", "r")) {
    while (const mntent* mount = ::getmntent(mounts)) AddVolumeTrashFolders(mount->mnt_dir, folders);
    ::endmntent(mounts);
  }
  std::vector<std::string> unique;
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second) unique.push_back(folder);
  }
  return unique;
}

size_t CountTrashItems(const std::vector<std::string>& folders) {
  size_t items = 0;
  for (const std::string& folder : folders) {
    const int files = ::open((folder + "/files").c_str(), kDirFlags);
    if (files < 0) continue;
    items += NamesIn(files).size();
    ::close(files);
  }
  return items;
}

std::vector<CFileOpFailure> EmptyTrashFolders(const std::vector<std::string>& folders) {
  std::vector<CFileOpFailure> failures;
  for (const std::string& folder : folders) {
    const int trash = ::open(folder.c_str(), kDirFlags);
    if (trash < 0) {
      failures.push_back({folder, ErrnoText(errno)});
      continue;
    }
    const int files = ::openat(trash, "files", kDirFlags);
    const int info = ::openat(trash, "info", kDirFlags);
    if (files >= 0) {
      for (const std::string& name : NamesIn(files)) {
        if (const int failed = RemoveEntry(files, name); failed != 0) {
          failures.push_back({folder + "/files/" + name, ErrnoText(failed)});
        } else if (info >= 0) {
          ::unlinkat(info, (name + ".trashinfo").c_str(), 0);
        }
      }
    }
    // Information files whose item is gone describe nothing.
    if (info >= 0) {
      constexpr std::string_view kSuffix = ".trashinfo";
      for (const std::string& name : NamesIn(info)) {
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
        const std::string item = name.substr(0, name.size() - kSuffix.size());
        struct stat st {};
        if (files >= 0 && ::fstatat(files, item.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
        ::unlinkat(info, name.c_str(), 0);
      }
    }
    ::unlinkat(trash, "directorysizes", 0);
    if (files >= 0) ::close(files);
    if (info >= 0) ::close(info);
    ::close(trash);
  }
  return failures;
}
