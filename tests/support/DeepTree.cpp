// Folder trees deeper than the system's path limit, made and read through descriptors.
#include "tests/support/DeepTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/RegularFile.h"

namespace {
// Makes folders named `name` one inside the other below `root` while `more` answers true for the path so far.
template <typename More>
std::string MakeChain(const std::string& root, const std::string& name, More more) {
  // The path is only built up for `more` and for the answer. Nothing is opened by it, as it may
  // grow past the system's path limit.
  std::string path = root;
  // Each level is made and opened relative to the previous folder's descriptor, and O_PATH
  // descriptors are enough for that.
  int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(folder, 0);
  // For MakeDeepFolder with a root of 10 characters and minLength 4096, each level adds 201
  // characters. The loop stops after 21 levels, at length 4231.
  for (size_t level = 0; more(path, level); ++level) {
    EXPECT_EQ(::mkdirat(folder, name.c_str(), 0700), 0);
    // The next descriptor is opened before the old one is closed, because it is opened relative to
    // the old one.
    const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = next;
    path += "/" + name;
  }
  ::close(folder);
  return path;
}
}  // namespace

std::string MakeDeepFolder(const std::string& root, size_t minLength) {
  // A 200-character name stays within the usual limit for one name.
  return MakeChain(root, std::string(200, 'd'),
                   [minLength](const std::string& path, size_t) { return path.size() <= minLength; });
}

std::string MakeFolderChain(const std::string& root, size_t levels, const std::string& name) {
  return MakeChain(root, name, [levels](const std::string&, size_t level) { return level < levels; });
}

std::string FolderForManyFolders() {
  // /dev/shm is used only when it can be written and entered.
  constexpr const char* kMemory = "/dev/shm";
  return ::access(kMemory, W_OK | X_OK) == 0 ? kMemory : std::filesystem::temp_directory_path().string();
}

void WriteFileAt(const std::string& folderPath, const std::string& name, const std::string& text) {
  const CPathAt at(folderPath + "/" + name);
  ASSERT_TRUE(at.IsOpen()) << at.Error();
  // The file is made relative to the folder that at.Folder() names. O_EXCL makes the call fail
  // when a file of that name is already there.
  const int fd = ::openat(at.Folder(), at.Name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // A single write is expected to take the whole text.
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

bool ExistsAt(const std::string& path) {
  struct stat st {};
  return StatPath(path, st, false) == 0;
}

std::string ReadFileAt(const std::string& path) {
  int error = 0;
  const int fd = OpenRegularFileForReading(path, error);
  // A file that cannot be opened reads as empty, just like an empty file.
  if (fd < 0) return std::string();
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  ::close(fd);
  return text;
}
