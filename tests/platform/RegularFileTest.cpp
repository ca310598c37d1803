/*
 * Tests the helpers of RegularFile.h on real files in temporary folders. They open only regular
 * files for reading, even through paths longer than PATH_MAX, and refuse a link as the last
 * component when asked. Fifos and folders are refused without blocking, and each failure's reason
 * comes back through an error out-parameter. OpenParentFolder splits a path into an opened folder
 * and its last name. OpenRegularFileAt opens relative to a folder descriptor and leaves the file
 * non-blocking until ClearNonBlocking. A forked unprivileged child checks access times, and a last
 * test checks that ReserveDescriptorSlots grows the descriptor table.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "tests/support/DeepTree.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

/** The size of this process's descriptor table, as the kernel reports it. */
long DescriptorTableSize() {
  // The FDSize line gives the slots the kernel has allocated in the table, not the number of open
  // descriptors. The result is -1 when the line is missing.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("FDSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

// A single read of at most 64 bytes is enough for the short files here. A failed read gives an
// empty text.
std::string ReadAll(int fd) {
  std::string text(64, '\0');
  const ssize_t got = ::read(fd, text.data(), text.size());
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// The whole path is twice PATH_MAX long, so a single open of it would fail with ENAMETOOLONG;
// success must come from the helper itself.
TEST(RegularFile, OpensAFileBeyondThePathLimit) {
  TempDir dir;
  const std::string deep = MakeDeepFolder(dir.Path(), 2 * PATH_MAX);
  WriteFileAt(deep, "file.txt", "deep content");
  int error = 0;
  const int fd = OpenRegularFileForReading(deep + "/file.txt", error, LastLink::Refuse);
  ASSERT_GE(fd, 0) << RegularFileErrorText(error);
  EXPECT_EQ(ReadAll(fd), "deep content");
  ::close(fd);
}

// Both link modes must give a blocking descriptor. They must fill the optional stat with the
// inode, device and 12-byte size that stat reports for the path.
TEST(RegularFile, AnOpenedFileReadsBlockingAndGivesItsStatus) {
  TempDir dir;
  const std::string path = dir.WriteFile("plain.txt", "twelve bytes");
  struct stat expected {};
  ASSERT_EQ(::stat(path.c_str(), &expected), 0);
  for (const LastLink last : {LastLink::Follow, LastLink::Refuse}) {
    int error = 0;
    struct stat st {};
    const int fd = OpenRegularFileForReading(path, error, last, &st);
    ASSERT_GE(fd, 0) << RegularFileErrorText(error);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(st.st_ino, expected.st_ino);
    EXPECT_EQ(st.st_dev, expected.st_dev);
    EXPECT_EQ(st.st_size, 12);
    EXPECT_EQ(ReadAll(fd), "twelve bytes");
    ::close(fd);
  }
}

// A missing leaf and a missing folder inside a long path both report ENOENT, not a length error.
TEST(RegularFile, ALongPathToAMissingFileFailsWithItsReason) {
  TempDir dir;
  const std::string deep = MakeDeepFolder(dir.Path(), PATH_MAX + 100);
  int error = 0;
  EXPECT_EQ(OpenRegularFileForReading(deep + "/missing", error), -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(OpenRegularFileForReading(deep + "/gone/missing", error), -1);
  EXPECT_EQ(error, ENOENT);
}

// The descriptor is the leaf's folder, so fstatat with the bare leaf name finds the one-byte file
// without following a link.
TEST(RegularFile, ParentFolderOfALongPathNamesTheLeaf) {
  TempDir dir;
  const std::string deep = MakeDeepFolder(dir.Path(), PATH_MAX + 100);
  WriteFileAt(deep, "leaf", "x");
  std::string leaf;
  int error = 0;
  const int folder = OpenParentFolder(deep + "/leaf", leaf, error);
  ASSERT_GE(folder, 0) << error;
  EXPECT_EQ(leaf, "leaf");
  struct stat st {};
  EXPECT_EQ(::fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
  EXPECT_EQ(st.st_size, 1);
  ::close(folder);
}

// Worked: "/x" and "//x" give the root and "x", and a name without a slash gives the working
// folder. Folders are compared by device and inode because the descriptor carries no path.
TEST(RegularFile, ParentFolderOfAnEntryOfTheRootOrOfABareNameIsTheRootOrTheWorkingFolder) {
  TempDir dir;
  const struct {
    std::string path;
    std::string folder;
    std::string leaf;
  } cases[] = {
      {"/x", "/", "x"},
      {"//x", "/", "x"},
      {"name", ".", "name"},
      {dir.Path() + "/leaf", dir.Path(), "leaf"},
  };
  for (const auto& c : cases) {
    std::string leaf;
    int error = 0;
    const int folder = OpenParentFolder(c.path, leaf, error);
    ASSERT_GE(folder, 0) << c.path << ": " << error;
    struct stat opened {
    }, expected{};
    ASSERT_EQ(::fstat(folder, &opened), 0);
    ::close(folder);
    ASSERT_EQ(::stat(c.folder.c_str(), &expected), 0);
    EXPECT_TRUE(opened.st_dev == expected.st_dev && opened.st_ino == expected.st_ino) << c.path;
    EXPECT_EQ(leaf, c.leaf) << c.path;
  }
}

// An empty path, or one ending in a slash, has no last name, so both fail with EINVAL.
TEST(RegularFile, ParentFolderRefusesAPathWithoutALeaf) {
  std::string leaf;
  int error = 0;
  EXPECT_EQ(OpenParentFolder("", leaf, error), -1);
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(OpenParentFolder("/tmp/", leaf, error), -1);
  EXPECT_EQ(error, EINVAL);
}

// Refuse gives ELOOP for a link as the last component, as open with O_NOFOLLOW does. Follow reads
// the target.
TEST(RegularFile, ALinkInTheLastComponentIsRefusedOnlyWhenAsked) {
  TempDir dir;
  WriteFileAt(dir.Path(), "target", "t");
  ASSERT_EQ(::symlink("target", (dir.Path() + "/link").c_str()), 0);
  int error = 0;
  EXPECT_EQ(OpenRegularFileForReading(dir.Path() + "/link", error, LastLink::Refuse), -1);
  EXPECT_EQ(error, ELOOP);
  const int fd = OpenRegularFileForReading(dir.Path() + "/link", error, LastLink::Follow);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadAll(fd), "t");
  ::close(fd);
}

// A plain read-only open of a fifo blocks until a writer appears. Returning at all, with EINVAL,
// shows the fifo was refused without waiting.
TEST(RegularFile, AFifoOrFolderIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int error = 0;
  EXPECT_EQ(OpenRegularFileForReading(fifo, error), -1);
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(OpenRegularFileForReading(dir.Path(), error), -1);
  EXPECT_EQ(error, EINVAL);
}

// The folder is opened with O_PATH, and each refused entry reports its own reason. A file opened
// by name in that folder, or by full path with AT_FDCWD, stays non-blocking and is read at once.
// ClearNonBlocking then leaves only read-only mode, and it returns EBADF for -1.
TEST(RegularFile, OpenedInItsFolderAFileIsReadWithoutWaitingUntilAskedAndOthersAreRefused) {
  TempDir dir;
  WriteFileAt(dir.Path(), "plain", "twelve bytes");
  ASSERT_EQ(::symlink("plain", (dir.Path() + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir.Path() + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir.Path() + "/folder").c_str(), 0700), 0);
  struct stat expected {};
  ASSERT_EQ(::stat((dir.Path() + "/plain").c_str(), &expected), 0);
  const int folder = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const struct {
    const char* name;
    int error;
  } refused[] = {{"link", ELOOP}, {"fifo", EINVAL}, {"folder", EINVAL}, {"missing", ENOENT}};
  for (const auto& c : refused) {
    int error = 0;
    struct stat st {};
    EXPECT_EQ(OpenRegularFileAt(folder, c.name, error, st), -1) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  for (const int at : {folder, AT_FDCWD}) {
    const std::string name = at == folder ? "plain" : dir.Path() + "/plain";
    int error = 0;
    struct stat st {};
    const int fd = OpenRegularFileAt(at, name.c_str(), error, st);
    ASSERT_GE(fd, 0) << RegularFileErrorText(error);
    EXPECT_EQ(st.st_ino, expected.st_ino);
    EXPECT_EQ(st.st_size, 12);
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(ReadAll(fd), "twelve bytes");
    EXPECT_EQ(ClearNonBlocking(fd), 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_NONBLOCK | O_ACCMODE), O_RDONLY);
    ::close(fd);
  }
  ::close(folder);
  EXPECT_EQ(ClearNonBlocking(-1), EBADF);
}

// What the unprivileged reader below found wrong, one bit each; kNoAccessTimes: the file system keeps no access times.
enum AccessTimeFault {
  kOthersFileUnread = 1,
  kOwnFileAtTouched = 2,
  kOwnFileAtWithoutNoAtime = 4,
  kOwnFileByPathTouched = 8,
  kOwnFileByPathWithoutNoAtime = 16,
  // 77 is outside any sum of the five bits (at most 31), so the parent can tell it from a set of
  // faults. 100 means dropping privileges failed.
  kNoAccessTimes = 77,
};

/** Reads `fd` to its first bytes and closes it; true when something was read. */
bool ReadAndClose(int fd) {
  // pread at offset 0 reads one byte without moving the file position. A negative fd counts as a
  // failed read and is not closed.
  char byte = 0;
  const bool read = fd >= 0 && ::pread(fd, &byte, 1, 0) == 1;
  if (fd >= 0) ::close(fd);
  return read;
}

/** The access time of `path` in seconds; -1 when it cannot be read. */
long AccessTime(const std::string& path) {
  struct stat st {};
  // Only whole seconds are compared, since the times were set in whole seconds.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_atim.tv_sec) : -1;
}

// Runs only as root, so it can give the own files to another user and fork a child that becomes
// that user. The child first reads a control file: if its access time does not move, the file
// system keeps none and the test is skipped. The kernel refuses O_NOATIME on a file owned by
// someone else. Root's file must still be read, and the child's own files opened after it must
// carry O_NOATIME and keep their access time. Each failure sets one bit of the exit status.
TEST(RegularFile, AnOwnFileReadAfterAnotherOwnersKeepsItsAccessTime) {
  // A process that may not open others' files without touching their access time opens them without trying
  // (a user's scan of system folders); its own files that come next still keep theirs.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
  constexpr uid_t kUser = 65534;
  // In a folder the other user can reach: the suite's own temporary folder is private.
  const std::string reachable = OrdinaryUserTemporaryFolder();
  ASSERT_FALSE(reachable.empty());
  TempDir dir(reachable);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string theirs = dir.WriteFile("theirs", "root's");
  const std::vector<std::string> own = {dir.WriteFile("control", "mine"), dir.WriteFile("mine-at", "mine"),
                                        dir.WriteFile("mine-path", "mine")};
  // Read long ago: a read now would move the access time even on a mount with relatime.
  const timespec times[2] = {{978307200, 0}, {946684800, 0}};
  for (const std::string& path : own) {
    ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // 0644 lets the other user read root's file.
  ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process may no longer change its group.
    if (::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(100);
    const int control = ::open(own[0].c_str(), O_RDONLY);
    if (!ReadAndClose(control) || AccessTime(own[0]) == times[0].tv_sec) ::_exit(kNoAccessTimes);
    int fault = 0;
    int error = 0;
    struct stat st {};
    if (!ReadAndClose(OpenRegularFileAt(AT_FDCWD, theirs.c_str(), error, st))) fault |= kOthersFileUnread;
    int fd = OpenRegularFileAt(AT_FDCWD, own[1].c_str(), error, st);
    if ((::fcntl(fd, F_GETFL) & O_NOATIME) == 0) fault |= kOwnFileAtWithoutNoAtime;
    if (!ReadAndClose(fd) || AccessTime(own[1]) != times[0].tv_sec) fault |= kOwnFileAtTouched;
    if (!ReadAndClose(OpenRegularFileForReading(theirs, error))) fault |= kOthersFileUnread;
    fd = OpenRegularFileForReading(own[2], error);
    if ((::fcntl(fd, F_GETFL) & O_NOATIME) == 0) fault |= kOwnFileByPathWithoutNoAtime;
    if (!ReadAndClose(fd) || AccessTime(own[2]) != times[0].tv_sec) fault |= kOwnFileByPathTouched;
    ::_exit(fault);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The test is skipped rather than failed when the control read showed no access-time updates.
  if (WEXITSTATUS(status) == kNoAccessTimes) GTEST_SKIP() << "this file system keeps no access times";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (see AccessTimeFault)";
}

// The want is capped at 2048, and RLIM_INFINITY, which does not fit in an int, is also replaced by
// 2048. Each open takes the lowest free number, so equal probes before and after show that no
// descriptor stayed open.
TEST(RegularFile, ReservedDescriptorSlotsGrowTheTableWithinTheLimitAndLeaveNoDescriptorOpen) {
  rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int want = limit.rlim_cur == RLIM_INFINITY ? 2048 : static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 2048));
  const int probeBefore = ::open("/", O_PATH | O_CLOEXEC);
  ASSERT_GE(probeBefore, 0);
  ::close(probeBefore);

  ReserveDescriptorSlots(want);
  EXPECT_GE(DescriptorTableSize(), want);
  // The lowest free descriptor is the same as before: nothing was left open.
  const int probeAfter = ::open("/", O_PATH | O_CLOEXEC);
  EXPECT_EQ(probeAfter, probeBefore);
  ::close(probeAfter);

  // More than the limit allows stops at the limit and leaves nothing open either.
  ReserveDescriptorSlots(1 << 30);
  const int probeLast = ::open("/", O_PATH | O_CLOEXEC);
  EXPECT_EQ(probeLast, probeBefore);
  ::close(probeLast);
}

}  // namespace
