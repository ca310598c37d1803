// Renaming one duplicate file in its folder, never over another name, the record following the file.
#include "fileops/RenameDupFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "engine/DupFileInfo.h"
#include "fileops/NoReplaceMove.h"
#include "fileops/ScannedFileCheck.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

CRenameResult Failure(int err, std::string text = {}) {
  CRenameResult result;
  result.error = WinErrorFromErrno(err);
  result.errorText = text.empty() ? GetSystemErrorText(result.error) : std::move(text);
  return result;
}

/** The record under its new name and with `changeStamp`, everything else kept. */
CDupFileInfo Renamed(const CDupFileInfo& record, const std::string& newName, uint32_t changeStamp) {
  CDupFileInfo renamed(newName, record.GetFolder(), record.GetSize(), record.GetLastWriteTime(), record.GetDevice(),
                       record.GetInode(), changeStamp);
  renamed.SetMark(record.GetMark());
  renamed.SetGroup(record.GetGroup());
  if (record.HasContentHash()) renamed.SetContentHash(record.GetContentHash());
  return renamed;
}

}  // namespace

CRenameResult RenameDupFile(CDupFileInfo& record, const std::string& newName) {
  if (newName.empty() || newName == "." || newName == ".." || newName.find('/') != std::string::npos ||
      newName.size() > NAME_MAX) {
    return Failure(EINVAL);
  }
  if (newName == record.GetName()) return {};
  const CMarkedFile file = CMarkedFile::FromRecord(record);
  const EScannedFileState state = CheckScannedFile(file);
  if (state != EScannedFileState::Unchanged) {
    return Failure(state == EScannedFileState::Missing ? ENOENT : ESTALE, ScannedFileStateText(state));
  }
  const std::string newPath = CFileUtil::GetFolderPart(file.path) + newName;
  if (const int err = RenamePathNoReplace(file.path, newPath); err != 0) {
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return Failure(err);
    if (const int fallback = MoveFileNoReplace(file.path, newPath); fallback != 0) return Failure(fallback);
  }
  SyncParentFolder(newPath);
  // The rename moved the file's change time on: the record takes the stamp of what is under the new name while
  // that is the file it names (a record read from a report, which has no stamp, gets none).
  uint32_t changeStamp = record.GetChangeStamp();
  CMarkedFile renamed = file;
  renamed.path = newPath;
  renamed.changeStamp = 0;
  if (struct stat st{}; changeStamp != 0 && StatPath(newPath, st, false) == 0 && MatchesScannedIdentity(renamed, st))
    changeStamp = CDupFileInfo::ChangeStampOf(st);
  record = Renamed(record, newName, changeStamp);
  CRenameResult result;
  result.renamed = true;
  result.newPath = newPath;
  return result;
}
