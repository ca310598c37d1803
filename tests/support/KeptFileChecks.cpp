/*
 * Checks run against a caller's KeptFileWriter, which is given a path and an error string and
 * answers whether it wrote. They test that a writer of kept files follows symbolic links only
 * where allowed, refuses targets that are not regular files, gives new and replaced files the
 * expected modes and owner, and leaves nothing behind when a write fails. Each check builds its
 * cases in its own TempDir, calls the writer, and compares folder listings and stat results from
 * before and after. The link check runs every case through ExpectLinkCase; its super-user part
 * plants links owned by another user and is skipped where that is not allowed.
 */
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
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// Every check writes this content first, so a file that still holds it after the write was not
// replaced.
const std::string kOldContent = "the old content of the file\n";

// Names are sorted so that two listings compare equal whatever order the directory yields them in;
// an error is kept in `error` rather than thrown, and gives a short or empty list.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives four octal digits with leading zeros, e.g. 0640 gives "0640"; with a full st_mode, as in
// FolderState, the type bits show too, e.g. "100644" for a regular 0644 file.
std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

/** Makes a socket file; false where the path is too long for a socket address. */
bool MakeSocketFile(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, hence the >= and the copy of size() + 1
  // bytes.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Binding creates the socket file, which stays after the descriptor is closed; that file is all
  // the test needs.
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

// Each kind of target comes with a label for the trace and the kind word the refusal must contain;
// the link to a FIFO expects the same word as the FIFO itself.
constexpr STargetCase kTargets[] = {
    {ETarget::Fifo, "fifo", "命名管道"},   {ETarget::Socket, "socket", "套接字"},
    {ETarget::Folder, "folder", "文件夹"}, {ETarget::LinkToFifo, "link-to-fifo", "命名管道"},
    {ETarget::Device, "device", "设备"},
};

/** Makes the target at `path`; answers the FIFO to read from ("" for none), or nullopt when it cannot be made here. */
std::optional<std::string> MakeTarget(ETarget target, const std::string& folder, const std::string& path) {
  switch (target) {
    // The FIFO itself is answered so that the caller can open a reader on it; with a reader open,
    // bytes a writer puts in can be seen.
    case ETarget::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; return path;
    case ETarget::Socket:
      // When the path is too long for a socket address, nullopt makes the caller skip this kind.
      if (!MakeSocketFile(path)) return std::nullopt;
      return std::string();
    case ETarget::Folder: EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path; return std::string();
    case ETarget::LinkToFifo: {
      const std::string fifo = folder + "/real-pipe";
      EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << fifo;
      // The relative target resolves in the link's own folder, to the FIFO made beside it.
      EXPECT_EQ(::symlink("real-pipe", path.c_str()), 0) << path;
      return fifo;
    }
    case ETarget::Device:
      // A node of the null device of our own: the test never names the system's device files.
      if (::geteuid() != 0 || ::mknod(path.c_str(), S_IFCHR | 0644, ::makedev(1, 3)) != 0) return std::nullopt;
      return std::string();
  }
  // Reached only with a value outside the enum.
  return std::nullopt;
}

/** What a folder holds, and how: each name with its kind, owner and, for a link, where it points. */
std::vector<std::string> FolderState(const std::string& folder) {
  std::vector<std::string> state;
  for (const std::string& name : NamesIn(folder)) {
    const std::string path = folder + "/" + name;
    struct stat st {};
    std::string entry = name;
    // lstat describes a link itself rather than its target; each entry is the name, the full mode
    // in octal and the owner's uid.
    if (::lstat(path.c_str(), &st) == 0)
      entry.append(" ").append(Octal(st.st_mode)).append(" ").append(std::to_string(st.st_uid));
    std::error_code error;
    // An error reading the link is kept in `error` and leaves the target text empty.
    if (S_ISLNK(st.st_mode)) entry.append(" -> ").append(std::filesystem::read_symlink(path, error).string());
    state.push_back(entry);
  }
  return state;
}

/** One link offered to a writer: where it lies, and whether the writer must follow it. */
struct SLinkCase {
  std::string label;
  std::string link;  ///< the path given to the writer: the link, or a name in a folder a link stands for
  std::string file;  ///< the file the link leads to, with the old content; empty for none
  // Whether the write must succeed through the link; false expects a refusal that names the link.
  bool followed;
  std::string refused = std::string();  ///< the link a refusal names, when not `link` itself
};

/** Writes through `c.link` and checks the outcome: the file behind it replaced or left alone, the links as they were,
 *  and nothing else changed in the folders of `watched`. */
void ExpectLinkCase(const KeptFileWriter& write, const SLinkCase& c, const std::vector<std::string>& watched) {
  SCOPED_TRACE(c.label);
  struct stat before {};
  if (!c.file.empty()) {
    // The old content again, in place, where an earlier case replaced it.
    const int fd = ::open(c.file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << c.file;
    const bool rewritten =
        ::write(fd, kOldContent.data(), kOldContent.size()) == static_cast<ssize_t>(kOldContent.size());
    ::close(fd);
    ASSERT_TRUE(rewritten) << c.file;
    // The mode and owner before the write, compared with those after it at the end.
    ASSERT_EQ(::stat(c.file.c_str(), &before), 0) << c.file;
  }
  std::vector<std::vector<std::string>> states;
  // One state per watched folder, taken before the write.
  for (const std::string& folder : watched) states.push_back(FolderState(folder));
  std::string error;
  const bool written = write(c.link, error);
  // A followed link must be written and a refused one must fail; the writer's error text is
  // printed on a mismatch.
  EXPECT_EQ(written, c.followed) << error;
  if (!c.followed) {
    EXPECT_NE(error.find("符号链接"), std::string::npos) << error;
    // Where the path runs through a link that stands for a folder, the refusal must name that
    // link, e.g. shared/evildir; only its last component is looked for.
    const std::string refused = c.refused.empty() ? c.link : c.refused;
    EXPECT_NE(error.find(std::filesystem::path(refused).filename().string()), std::string::npos) << error;
  }
  // A project keeps the file it replaces as a backup beside it; nothing else is added or changed.
  const auto withoutBackups = [](std::vector<std::string> state) {
    // An entry containing ".bak " is a name ending in .bak followed by its mode; such entries are
    // dropped on both sides, so an added or changed backup never counts as a change.
    std::erase_if(state, [](const std::string& entry) { return entry.find(".bak ") != std::string::npos; });
    return state;
  };
  for (size_t i = 0; i < watched.size(); ++i)
    EXPECT_EQ(withoutBackups(FolderState(watched[i])), withoutBackups(states[i])) << watched[i];
  if (c.file.empty()) return;
  struct stat after {};
  ASSERT_EQ(::stat(c.file.c_str(), &after), 0) << c.file;
  // When the link is followed the content must have changed; when it is refused the old content
  // must remain.
  EXPECT_EQ(TempDir::ReadFile(c.file) != kOldContent, c.followed) << c.file;
  // Either way, the permission bits and owner of the file behind the link stay as they were.
  EXPECT_EQ(Octal(after.st_mode & 07777), Octal(before.st_mode & 07777));
  EXPECT_EQ(after.st_uid, before.st_uid);
}

}  // namespace

void ExpectLinksFollowedOnlyWhereAllowed(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  // The target has mode 0640, which ExpectLinkCase checks is kept after each write.
  const std::string own = dir.WriteFile("own/real-" + name, kOldContent);
  ASSERT_EQ(::chmod(own.c_str(), 0640), 0);
  // One folder per kind of link, each holding a link with the file's name.
  for (const char* folder : {"links", "chain", "dangling", "loop"}) ASSERT_EQ(::mkdir((dir / folder).c_str(), 0755), 0);
  ASSERT_EQ(::symlink(("../own/real-" + name).c_str(), (dir / "links/" + name).c_str()), 0);
  ASSERT_EQ(::symlink(("../links/" + name).c_str(), (dir / "chain/" + name).c_str()), 0);
  // "gone" does not exist, so this link dangles; the loop link below points at its own name.
  ASSERT_EQ(::symlink("gone", (dir / "dangling/" + name).c_str()), 0);
  ASSERT_EQ(::symlink(name.c_str(), (dir / "loop/" + name).c_str()), 0);
  // Links that stand for the file's folder, which holds a file of the name: a relative one, and an absolute one
  // reached through it.
  const std::string ownNamed = dir.WriteFile("own/" + name, kOldContent);
  ASSERT_EQ(::symlink("../own", (dir / "links/own-folder").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "links/own-folder").c_str(), (dir / "chain/own-folder").c_str()), 0);
  std::vector<std::string> watched;
  for (const char* folder : {"own", "links", "chain", "dangling", "loop"}) watched.push_back(dir / folder);
  // Own links, chains of them and links that stand for the folder must be followed; a dangling or
  // self-pointing link must be refused and has no file behind it to check.
  std::vector<SLinkCase> cases = {
      {"own link", dir / "links/" + name, own, true},
      {"link to an own link", dir / "chain/" + name, own, true},
      {"link to nothing", dir / "dangling/" + name, "", false},
      {"link to itself", dir / "loop/" + name, "", false},
      {"own link for the folder", dir / "links/own-folder/" + name, ownNamed, true},
      {"own links for the folder, one to the other", dir / "chain/own-folder/" + name, ownNamed, true},
  };
  // The cases run in order against the same files; each case puts the old content back first.
  for (const SLinkCase& c : cases) ExpectLinkCase(write, c, watched);
  if (::geteuid() != 0) return;  // only the super-user can make another user's links

  // Sticky folders that everyone may write, as /tmp is: one of the super-user's, one of user 65534's.
  constexpr uid_t kOtherUser = 65534;
  // A private (0600) file of the super-user, which the planted link in the shared folder points
  // at.
  const std::string secret = dir.WriteFile("secret/real-" + name, kOldContent);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string theirs = dir.WriteFile("theirs/real-" + name, kOldContent);
  // "via" stays 0755 and is not sticky; the other three become sticky and writable by everyone
  // (01777).
  for (const char* folder : {"shared", "shared-mine", "shared-theirs", "via"}) {
    ASSERT_EQ(::mkdir((dir / folder).c_str(), 0755), 0);
    if (std::string(folder) != "via") {
      ASSERT_EQ(::chmod((dir / folder).c_str(), 01777), 0);
    }
  }
  // shared-theirs is handed to user 65534, so a link planted there by that user is the folder
  // owner's.
  ASSERT_EQ(::chown((dir / "shared-theirs").c_str(), kOtherUser, kOtherUser), 0);
  // Answers 0 or an errno; EPERM means this process cannot switch to the other user here, and the
  // rest of the check is skipped.
  const int planted = PlantLinkAsOrdinaryUser(dir / "shared", name, secret);
  if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
  ASSERT_EQ(planted, 0) << std::strerror(planted);
  ASSERT_EQ(PlantLinkAsOrdinaryUser(dir / "shared-theirs", name, theirs), 0);
  // The super-user's own link in a sticky folder, which must be followed.
  ASSERT_EQ(::symlink(secret.c_str(), (dir / "shared-mine/" + name).c_str()), 0);
  // An absolute link from the non-sticky folder "via" to the link planted in "shared".
  ASSERT_EQ(::symlink((dir / "shared/" + name).c_str(), (dir / "via/" + name).c_str()), 0);
  // The same links standing for the file's folder, which holds a file of the name: the secret folder is the
  // super-user's and private.
  const std::string secretNamed = dir.WriteFile("secret/" + name, kOldContent);
  ASSERT_EQ(::chmod(secretNamed.c_str(), 0600), 0);
  const std::string theirsNamed = dir.WriteFile("theirs/" + name, kOldContent);
  // The secret folder is closed (0700) only after its files are written.
  ASSERT_EQ(::chmod((dir / "secret").c_str(), 0700), 0);
  ASSERT_EQ(PlantLinkAsOrdinaryUser(dir / "shared", "evildir", dir / "secret"), 0);
  ASSERT_EQ(PlantLinkAsOrdinaryUser(dir / "shared-theirs", "theirdir", dir / "theirs"), 0);
  ASSERT_EQ(::symlink((dir / "secret").c_str(), (dir / "shared-mine/mydir").c_str()), 0);
  // A relative link that reaches the planted folder link.
  ASSERT_EQ(::symlink("../shared/evildir", (dir / "via/evildir").c_str()), 0);
  // The second set of cases watches only the folders made for it.
  watched.clear();
  for (const char* folder : {"secret", "theirs", "shared", "shared-mine", "shared-theirs", "via"})
    watched.push_back(dir / folder);
  // In a sticky folder writable by everyone, a link owned neither by this process's user nor by
  // the folder's owner must be refused, also when reached through another link or used as a
  // folder; the folder owner's links and the process's own links are followed.
  cases = {
      {"another user's link in a shared folder", dir / "shared/" + name, secret, false},
      {"own link to another user's link in a shared folder", dir / "via/" + name, secret, false},
      {"the folder owner's link in a shared folder", dir / "shared-theirs/" + name, theirs, true},
      {"own link in a shared folder", dir / "shared-mine/" + name, secret, true},
      {"another user's link for the folder in a shared folder", dir / "shared/evildir/" + name, secretNamed, false,
       dir / "shared/evildir"},
      {"own link for the folder to another user's link for it in a shared folder", dir / "via/evildir/" + name,
       secretNamed, false, dir / "shared/evildir"},
      {"the folder owner's link for the folder in a shared folder", dir / "shared-theirs/theirdir/" + name, theirsNamed,
       true},
      {"own link for the folder in a shared folder", dir / "shared-mine/mydir/" + name, secretNamed, true},
  };
  for (const SLinkCase& c : cases) ExpectLinkCase(write, c, watched);
}

// umask answers the previous mask, which is kept and put back when the scope ends.
CUmaskScope::CUmaskScope(mode_t mask) : m_old(::umask(mask)) {}

CUmaskScope::~CUmaskScope() { ::umask(m_old); }

void ExpectNonRegularTargetsRefused(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  // Each kind gets its own folder, so that a listing shows anything the writer left beside the
  // target.
  for (const STargetCase& target : kTargets) {
    SCOPED_TRACE(target.label);
    const std::string folder = dir / target.label;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + name;
    const std::optional<std::string> fifo = MakeTarget(target.target, folder, path);
    // Kinds that cannot be made here are skipped: a socket path too long for its address, or a
    // device without the super-user.
    if (!fifo) continue;
    // The reader is opened nonblocking, so the open does not wait for a writer to appear.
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
    // For the link to a FIFO only the folder is looked for in the message; for every other kind
    // the full path is.
    EXPECT_NE(error.find(target.target == ETarget::LinkToFifo ? folder : path), std::string::npos) << error;

    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The target must keep its type and inode, and its folder must gain or lose no names.
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(NamesIn(folder), names);
    if (target.target == ETarget::Folder) {
      // A folder target must stay empty: the writer must put nothing into it.
      EXPECT_TRUE(NamesIn(path).empty());
    }
    if (reader >= 0) {
      char byte = 0;
      const ssize_t got = ::read(reader, &byte, 1);
      // A read that gives 0 (no writer open) or fails with EAGAIN (a writer open, nothing written)
      // both mean no byte reached the FIFO.
      EXPECT_TRUE(got == 0 || (got < 0 && errno == EAGAIN)) << "something was written into the FIFO";
      ::close(reader);
    }
  }
}

void ExpectModesOfNewAndReplacedFiles(const KeptFileWriter& write, const std::string& name) {
  TempDir dir;
  // A new file gets 0666 with the umask taken away, e.g. umask 022 gives 0644.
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

  // A replaced file keeps its own mode whatever the umask, even 0444, which is read-only, or 0604,
  // which umask 077 would otherwise cut to 0600.
  const std::pair<mode_t, mode_t> replaced[] = {{022, 0640}, {077, 0604}, {022, 0444}};
  for (const auto& [mask, mode] : replaced) {
    SCOPED_TRACE("replaced " + Octal(mode) + " file under umask " + Octal(mask));
    // Each case is written in its own folder, named by its mode.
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
  // The file is given to user and group 65534 with mode 0640, and the replacement must keep all
  // three.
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
  // Runs once for a path with no file and once over an existing file.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
    const std::string folder = dir / (earlier ? "earlier" : "new");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/" + name;
    if (earlier) dir.WriteFile("earlier/" + name, kOldContent);
    std::string error;
    bool written = false;
    {
      // Writes past 4 bytes fail as on a full disk; the scope ends before the checks, so they run
      // under the old limit.
      const FileSizeLimit full(4);
      ASSERT_TRUE(full.IsSet());
      written = write(path, error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    // No temporary or partial file may remain: the new folder stays empty, and the earlier folder
    // holds just the file, with its old content.
    EXPECT_EQ(NamesIn(folder), earlier ? std::vector<std::string>{name} : std::vector<std::string>{});
    if (earlier) {
      EXPECT_EQ(TempDir::ReadFile(path), kOldContent);
    }
  }
}

std::vector<SOpenDescriptor> DescriptorsOpenIn(const std::string& folder) {
  std::vector<SOpenDescriptor> open;
  std::error_code error;
  // Each entry of /proc/self/fd is a link to what that descriptor has open, and its name is the
  // descriptor's number.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    char target[PATH_MAX] = {};
    // readlink does not end the text with a NUL; one byte of room is kept, and the returned length
    // delimits the string.
    const ssize_t length = ::readlink(entry.path().c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string path(target, static_cast<size_t>(length));
    // Only paths that start with folder + "/" count, so a sibling folder whose name shares the
    // prefix is not listed.
    if (path.rfind(folder + "/", 0) != 0) continue;
    // A descriptor whose F_GETFD fails, e.g. one closed since the listing, is skipped.
    const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    if (flags >= 0) open.push_back({path, (flags & FD_CLOEXEC) != 0});
  }
  return open;
}
