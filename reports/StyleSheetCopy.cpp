// The style sheet copy of the HTML report.
#include "reports/StyleSheetCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/FileWrite.h"

namespace {

// True only when both paths can be stat'ed and name the same device and inode. stat follows links,
// so a link to the template counts as the template itself, and a failed stat on either path
// answers false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

// The template is read whole before the folder is touched, so an unreadable template answers
// SourceMissing and creates nothing.
StyleSheetCopyResult CopyStyleSheetBeside(const std::string& source, const std::string& targetFolder,
                                          struct stat* created) {
  std::string style;
  if (!ReadWholeFile(source, style, nullptr)) return StyleSheetCopyResult::SourceMissing;
  const std::string target = targetFolder + kStyleSheetName;

  struct stat st {};
  // lstat does not follow links, so any entry of that name counts as present, even a link that
  // leads to nothing, and is never written through.
  if (::lstat(target.c_str(), &st) == 0) {
    if (SameFile(source, target)) return StyleSheetCopyResult::AlreadyThere;
    std::string existing;
    // A file there that cannot be read, or whose bytes differ from the template, is kept as it is.
    if (ReadWholeFile(target, existing, nullptr) && existing == style) return StyleSheetCopyResult::AlreadyThere;
    return StyleSheetCopyResult::KeptExisting;
  }

  // O_EXCL makes the create fail when something took the name after the lstat, which answers
  // KeptExisting instead of replacing it. The mode 0666 is reduced by the umask.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? StyleSheetCopyResult::KeptExisting : StyleSheetCopyResult::Failed;
  // fstat runs before close so that `created` holds the device and inode of the file this call
  // made.
  const bool written = WriteAll(fd, style) == 0 && (created == nullptr || ::fstat(fd, created) == 0);
  const bool closed = ::close(fd) == 0;
  // A failed write, fstat or close removes the file this call just created, so no partial copy
  // stays.
  if (written && closed) return StyleSheetCopyResult::Copied;
  ::unlink(target.c_str());
  return StyleSheetCopyResult::Failed;
}

void RemoveStyleSheetCopy(const std::string& targetFolder, const struct stat& created) {
  const std::string target = targetFolder + kStyleSheetName;
  struct stat st {};
  // The file is removed only when device and inode still match. lstat compares a link that took
  // the name as the link itself, so its target is never removed.
  if (::lstat(target.c_str(), &st) == 0 && st.st_dev == created.st_dev && st.st_ino == created.st_ino)
    ::unlink(target.c_str());
}
