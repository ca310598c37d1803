#include "tests/support/KeptFileChecks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kOldContent = "the old content of the file\n";

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

/** Makes a socket file; false where the path is too long for a socket address. */
bool MakeSocketFile(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

/** A kind of target that is not a regular file, and the word the refusal must use for it. */
enum class ETarget { Fifo, Socket, Folder, LinkToFifo, Device };

struct STargetCase {
  ETarget target;
  const char* label;
  const char* kind;
};

constexpr STargetCase kTargets[] = {
    {ETarget::Fifo, "fifo", "命名管道"},   {ETarget::Socket, "socket", "套接字"},
    {ETarget::Folder, "folder", "文件夹"}, {ETarget::LinkToFifo, "link-to-fifo", "命名管道"},
    {ETarget::Device, "device", "设备"},
};

/** Makes the target at `path`; answers the FIFO to read from ("" for none), or nullopt when it cannot be made here. */
std::optional<std::string> MakeTarget(ETarget target, const std::string& folder, const std::string& path) {
  switch (target) {
    case ETarget::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; return path;
    case ETarget::Socket:
      if (!MakeSocketFile(path)) return std::nullopt;
      return std::string();
    case ETarget::Folder: EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path; return std::string();
    case ETarget::LinkToFifo: {
      const std::string fifo = folder + "/real-pipe";
      EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << fifo;
      EXPECT_EQ(::symlink("real-pipe", path.c_str()), 0) << path;
      return fifo;
    }
    case ETarget::Device:
      // A node of the null device of our own: the test never names the system's device files.
      if (::geteuid() != 0 || ::mknod(path.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) != 0) return std::nullopt;
      return std::string();
  }
  return std::nullopt;
}

}  // namespace

CUmaskScope::CUmaskScope(mode_t mask) : m_old(::umask(mask)) {}

CUmaskScope::~CUmaskScope() { ::umask(m_old); }

void ExpectNonRegularTargetsRefused(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  for (const STargetCase& target : kTargets) {
    SCOPED_TRACE(target.label);
    const std::string folder = dir / target.label;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + name;
    const std::optional<std::string> fifo = MakeTarget(target.target, folder, path);
    if (!fifo) continue;
    const int reader = fifo->empty() ? -1 : ::open(fifo->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (!fifo->empty()) {
      ASSERT_GE(reader, 0) << *fifo;
    }
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    const std::vector<std::string> names = NamesIn(folder);

    std::string error;
    EXPECT_FALSE(write(path, error));
    EXPECT_NE(error.find("不是普通文件"), std::string::npos) << error;
    EXPECT_NE(error.find(target.kind), std::string::npos) << error;
    EXPECT_NE(error.find(target.target == ETarget::LinkToFifo ? folder : path), std::string::npos) << error;

    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(NamesIn(folder), names);
    if (target.target == ETarget::Folder) {
      EXPECT_TRUE(NamesIn(path).empty());
    }
    if (reader >= 0) {
      char byte = 0;
      const ssize_t got = ::read(reader, &byte, 1);
      EXPECT_TRUE(got == 0 || (got < 0 && errno == EAGAIN)) << "something was written into the FIFO";
      ::close(reader);
    }
  }
}

void ExpectModesOfNewAndReplacedFiles(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  const std::pair<mode_t, mode_t> newFiles[] = {{077, 0600}, {027, 0640}, {022, 0644}, {002, 0664}};
  for (const auto& [mask, mode] : newFiles) {
    SCOPED_TRACE("new file under umask " + Octal(mask));
    const std::string folder = dir / ("new-" + Octal(mask));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + name;
    std::string error;
    bool written = false;
    {
      CUmaskScope scope(mask);
      written = write(path, error);
    }
    ASSERT_TRUE(written) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(Octal(st.st_mode & 07777), Octal(mode));
  }

  const std::pair<mode_t, mode_t> replaced[] = {{022, 0640}, {077, 0604}, {022, 0444}};
  for (const auto& [mask, mode] : replaced) {
    SCOPED_TRACE("replaced " + Octal(mode) + " file under umask " + Octal(mask));
    const std::string path = dir.WriteFile("replaced-" + Octal(mode) + "/" + name, kOldContent);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    std::string error;
    bool written = false;
    {
      CUmaskScope scope(mask);
      written = write(path, error);
    }
    ASSERT_TRUE(written) << error;
    EXPECT_NE(TempDir::ReadFile(path), kOldContent);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(Octal(st.st_mode & 07777), Octal(mode));
  }
}

void ExpectReplacedFileKeepsItsOwner(const KeptFileWriter& write, const std::string& name) {
  constexpr uid_t kOtherUser = 65534;
  constexpr gid_t kOtherGroup = 65534;
  TempDir dir;
  const std::string path = dir.WriteFile("owned/" + name, kOldContent);
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(write(path, error)) << error;
  EXPECT_NE(TempDir::ReadFile(path), kOldContent);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(Octal(st.st_mode & 07777), Octal(0640));
}

void ExpectFailedWritesLeaveNothingBehind(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    const std::string folder = dir / (earlier ? "earlier" : "new");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + name;
    if (earlier) dir.WriteFile("earlier/" + name, kOldContent);
    std::string error;
    bool written = false;
    {
      const FileSizeLimit full(4);
      ASSERT_TRUE(full.IsSet());
      written = write(path, error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(NamesIn(folder), earlier ? std::vector<std::string>{name} : std::vector<std::string>{});
    if (earlier) {
      EXPECT_EQ(TempDir::ReadFile(path), kOldContent);
    }
  }
}

std::vector<SOpenDescriptor> DescriptorsOpenIn(const std::string& folder) {
  std::vector<SOpenDescriptor> open;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink(entry.path().c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string path(target, static_cast<size_t>(length));
    if (path.rfind(folder + "/", 0) != 0) continue;
    const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    if (flags >= 0) open.push_back({path, (flags & FD_CLOEXEC) != 0});
  }
  return open;
}
