// Moving and renaming files without ever replacing what is already at the target.
#include "fileops/NoReplaceMove.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "fileops/ScannedFileCheck.h"
#include "platform/FileWrite.h"
#include "platform/NumberedFileName.h"
#include "platform/RegularFile.h"

namespace {

constexpr size_t kCopyBufferSize = 1 << 20;
constexpr int kMaxFreeNameTries = 100000;

// Reads until end of file, retrying reads cut by a signal; answers 0 or the errno of the failing
// read or write, with `copied` the bytes written so far.
int CopyContents(int from, int to, int64_t& copied) {
  std::vector<char> buffer(kCopyBufferSize);
  copied = 0;
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    if (const int err = WriteAll(to, std::string_view(buffer.data(), static_cast<size_t>(got))); err != 0) return err;
    copied += got;
  }
}

// Size plus modification time to the nanosecond, so any write to the source while it was copied
// shows up here.
bool SameStatTimes(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

/** Copies into the created target; on failure the caller removes the target. */
int FillTarget(int src, const struct stat& before, int dst, const CMarkedFile* expected) {
  int64_t copied = 0;
  if (const int err = CopyContents(src, dst, copied); err != 0) return err;
  struct stat after {};
  if (::fstat(src, &after) != 0) return errno;
  // The source is looked at again after the copy: a file that grew by 10 bytes while being read
  // changes size or time, or leaves copied short, and gives ESTALE.
  if (!SameStatTimes(before, after) || copied != after.st_size) return ESTALE;
  if (expected != nullptr && !MatchesScannedIdentity(*expected, after)) return ESTALE;
  // Access then modification time, as futimens expects, both taken before the copy, since reading
  // may have moved the access time.
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  // The mode is set only now: the target was created 0600, so partial contents stayed private;
  // 07777 keeps setuid, setgid and sticky bits.
  if (::fchmod(dst, before.st_mode & 07777) != 0) return errno;
  // Ownership is kept where the mover may set it, as mv does; otherwise the copy belongs to the mover.
  if (::fchown(dst, before.st_uid, before.st_gid) != 0) errno = 0;
  if (::futimens(dst, times) != 0) return errno;
  if (::fsync(dst) != 0) return errno;
  struct stat written {};
  if (::fstat(dst, &written) != 0) return errno;
  return written.st_size == copied ? 0 : EIO;
}

}  // namespace

// E.g. "/a/b.txt" gives "b.txt", a bare name gives itself and a path ending in "/" gives an empty
// name.
std::string FileNameOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int CopyFileNoReplace(const std::string& source, const std::string& target, bool removeSource,
                      const CMarkedFile* expected) {
  // O_NOFOLLOW refuses a link in place of the source, and the type check below turns anything but
  // a regular file into EINVAL.
  CFdCloser src(OpenPath(source, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!src.IsOpen()) return errno;
  struct stat before {};
  if (::fstat(src.Get(), &before) != 0) return errno;
  if (!S_ISREG(before.st_mode)) return EINVAL;
  if (expected != nullptr && !MatchesScannedIdentity(*expected, before)) return ESTALE;

  // O_CREAT with O_EXCL fails with EEXIST on a taken name, which is what keeps the target from
  // ever being replaced.
  CFdCloser dst(OpenPath(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!dst.IsOpen()) return errno;
  int err = FillTarget(src.Get(), before, dst.Get(), expected);
  if (const int closeErr = dst.Close(); err == 0) err = closeErr;
  if (err == 0) {
    SyncParentFolder(target);
    // The copy is synced into its folder before the source goes; if removing the source fails, the
    // copy is removed below and the file keeps its old name only.
    if (removeSource) err = UnlinkPath(source);
  }
  if (err != 0) {
    UnlinkPath(target);
    return err;
  }
  if (removeSource) SyncParentFolder(source);
  return 0;
}

int MoveFileNoReplace(const std::string& source, const std::string& target) {
  const int renameErr = RenamePathNoReplace(source, target);
  if (renameErr == 0) {
    SyncParentFolder(target);
    return 0;
  }
  if (renameErr == EXDEV) return CopyFileNoReplace(source, target, true);
  if (renameErr != EINVAL && renameErr != ENOSYS && renameErr != EOPNOTSUPP) return renameErr;
  // The file system knows no RENAME_NOREPLACE: a hard link refuses a taken name just as well.
  const int linkErr = LinkPath(source, target);
  if (linkErr == 0) {
    // With both names linked, a failure to drop the source removes the new link so the file keeps
    // one name.
    if (const int err = UnlinkPath(source); err != 0) {
      UnlinkPath(target);
      return err;
    }
    SyncParentFolder(target);
    return 0;
  }
  if (linkErr == EEXIST) return EEXIST;
  return CopyFileNoReplace(source, target, true);
}

CMoveResult PlaceFile(const CMarkedFile& file, const std::string& folder, const std::string& name, bool keepSource,
                      bool renameOnCollision) {
  CMoveResult result;
  result.finalPath = file.path;
  const EScannedFileState state = CheckScannedFile(file);
  if (state != EScannedFileState::Unchanged) {
    result.error = state == EScannedFileState::Missing ? ENOENT : ESTALE;
    result.reason = ScannedFileStateText(state);
    return result;
  }
  struct stat folderStat {}, sourceFolderStat {};
  if (const int err = StatPath(folder, folderStat, true); err != 0) {
    result.error = err;
    return result;
  }
  if (!S_ISDIR(folderStat.st_mode)) {
    result.error = ENOTDIR;
    return result;
  }
  const std::string sourceFolder = FolderOfPath(file.path);
  // Folders are compared by device and inode, not by text, so another spelling of the source's own
  // folder still counts as the same place.
  if (!keepSource && name == FileNameOfPath(file.path) && StatPath(sourceFolder, sourceFolderStat, true) == 0 &&
      sourceFolderStat.st_dev == folderStat.st_dev && sourceFolderStat.st_ino == folderStat.st_ino) {
    return result;  // already there under that name
  }
  const std::string base = folder.back() == '/' ? folder : folder + "/";
  // Each try goes straight at the n-th name: the no-replace create or rename is itself the test
  // for a free name, with no separate look first.
  for (int n = 1; n <= kMaxFreeNameTries; ++n) {
    const std::string target = base + NumberedFileName(name, n);
    int err = 0;
    if (keepSource) {
      err = CopyFileNoReplace(file.path, target, false, &file);
    } else if (CheckScannedFile(file) != EScannedFileState::Unchanged) {
      err = ESTALE;  // the source must still be the scanned file right before it moves
    } else if ((err = RenamePathNoReplace(file.path, target)) == 0) {
      SyncParentFolder(target);
    } else {
      if (err == EXDEV) {
        // Across file systems the copy checks the source against the scan before and after, then
        // removes it.
        err = CopyFileNoReplace(file.path, target, true, &file);
      } else if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
        err = MoveFileNoReplace(file.path, target);
      }
    }
    // Only a taken name moves on to the next number; without renameOnCollision EEXIST goes
    // straight back.
    if (err == EEXIST && renameOnCollision) continue;
    result.error = err;
    if (err == 0) result.finalPath = target;
    if (err == ESTALE) result.reason = ScannedFileStateText(EScannedFileState::Changed);
    return result;
  }
  // Reached only when all 100000 names were taken.
  result.error = EEXIST;
  return result;
}

CMoveResult MoveFileIntoFolder(const CMarkedFile& file, const std::string& folder, bool renameOnCollision) {
  return PlaceFile(file, folder, FileNameOfPath(file.path), false, renameOnCollision);
}
