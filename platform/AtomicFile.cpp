/*
 * Reads whole files, and writes them through CAtomicFileWriter with an optional .bak of the file
 * being replaced. WriteFileAtomically writes and closes the temporary file first, then makes the
 * backup from the target, which is still untouched, and commits only after that. A failed backup
 * therefore leaves the target as it was. The backup is a hard link to the old file where the
 * system allows one, and otherwise a full copy that is itself written atomically.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/AtomicFileWriter.h"
#include "platform/PathParts.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

// "<path>: <reason>": the callers put the file's role in front ("无法读取工程文件：").
std::string ErrnoText(const std::string& path, int err) {
  return path + ": " + GetSystemErrorText(WinErrorFromErrno(err));
}

// The backup copy where a hard link cannot be made: the old file's content, owner and mode, put in place
// as a whole like any rewrite. Answers 0 or the errno.
int CopyToBackup(const CWriteTarget& target, const std::string& bak) {
  std::string data;
  errno = 0;
  // When the old file is not a regular file, no errno is set, so EIO is answered in its place.
  if (!ReadWholeFile(target.path, data, nullptr)) return errno != 0 ? errno : EIO;
  CWriteTarget backup = target;
  backup.path = bak;
  CAtomicFileWriter copy;
  if (copy.Open(backup, ".gmr-write-", ".tmp") && copy.Write(data) && copy.Commit()) return 0;
  return copy.ErrorNumber();
}

}  // namespace

std::string BackupPathFor(const std::string& path) {
  CPathParts parts(path);
  return parts.GetDrive() + parts.GetDir() + parts.GetFileName() + ".bak";
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string* error, bool* missing) {
  data.clear();
  if (missing) *missing = false;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the regular-file check
  // below then refuses that FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = (errno == ENOENT || errno == ENOTDIR);
    if (error) *error = ErrnoText(path, errno);
    return false;
  }
  struct stat st {};
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(st.st_mode)) {
    if (error)
      *error = statError != 0 ? ErrnoText(path, statError) : path + ": " + RegularFileErrorText(EINVAL, st.st_mode);
    ::close(fd);
    return false;
  }
  // st_size only sizes the reservation. The loop reads until read answers 0, so a file that grows
  // or shrinks in the meantime is read as it stands.
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = ErrnoText(path, errno);
      ::close(fd);
      data.clear();
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& requestedPath, std::string_view data, BackupMode backup,
                         std::string* error) {
  CAtomicFileWriter file;
  bool ok = file.Open(requestedPath, ".gmr-write-", ".tmp") && file.Write(data) && file.Close();
  const CWriteTarget& target = file.Target();
  if (ok && target.exists && backup == BackupMode::KeepAsBak) {
    const std::string bak = BackupPathFor(target.path);
    ::unlink(bak.c_str());
    if (::link(target.path.c_str(), bak.c_str()) != 0) {
      // Fail removes the temporary file, so Commit below is skipped and the target keeps its old
      // content.
      if (const int err = CopyToBackup(target, bak); err != 0) ok = file.Fail(err);
    }
  }
  if (ok && file.Commit()) return true;
  if (error) *error = file.ErrorText();
  errno = file.ErrorNumber();
  return false;
}
