// The check that a file is still the file the scan saw.
#include "fileops/ScannedFileCheck.h"

#include <cerrno>

#include "engine/DupFileInfo.h"
#include "platform/FileTime.h"
#include "platform/RegularFile.h"

bool MatchesScannedIdentity(const CMarkedFile& file, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (file.HasInode() && (static_cast<uint64_t>(st.st_dev) != file.device || st.st_ino != file.inode)) return false;
  // A report read back gives whole seconds only; a scan also the stamp of the nanoseconds and the change time.
  return st.st_size == file.size && TimeFromTimespec(st.st_mtim) == file.lastWriteTime &&
         (file.changeStamp == 0 || CDupFileInfo::ChangeStampOf(st) == file.changeStamp);
}

EScannedFileState CheckScannedFile(const CMarkedFile& file, struct stat* current) {
  struct stat st {};
  if (file.path.empty() || file.path.front() != '/') return EScannedFileState::Unreadable;
  // A path read back from a report holds U+FFFD where the report could not hold a byte of the name: it names
  // some other file, or none, and is never acted on.
  if (file.path.find("\xEF\xBF\xBD") != std::string::npos && !file.HasInode())
    return EScannedFileState::Unreadable;
  if (const int err = StatPath(file.path, st, false); err != 0)
    return (err == ENOENT || err == ENOTDIR) ? EScannedFileState::Missing : EScannedFileState::Unreadable;
  if (current != nullptr) *current = st;
  if (!S_ISREG(st.st_mode)) return EScannedFileState::NotRegular;
  return MatchesScannedIdentity(file, st) ? EScannedFileState::Unchanged : EScannedFileState::Changed;
}

std::string ScannedFileStateText(EScannedFileState state) {
  switch (state) {
    case EScannedFileState::Unchanged: return {};
    case EScannedFileState::Missing: return "文件已不存在";
    case EScannedFileState::NotRegular: return "该路径现在不是普通文件，未处理";
    case EScannedFileState::Changed: return "文件自扫描以来已更改，未处理";
    case EScannedFileState::Unreadable: return "无法检查该文件，未处理";
  }
  return {};
}
