// Renaming one duplicate file in its folder.
#include "results/RenameFile.h"

#include <QString>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>

#include "engine/DupFileInfo.h"
#include "engine/NotifyHub.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "results/FileOpMessageBox.h"
#include "results/NoReplaceMove.h"
#include "results/RenameFileDlg.h"
#include "results/ScannedFileCheck.h"

namespace {

CRenameResult Failure(int err, std::string text = {}) {
  CRenameResult result;
  result.error = WinErrorFromErrno(err);
  result.errorText = text.empty() ? GetSystemErrorText(result.error) : std::move(text);
  return result;
}

/** The record under its new name, everything else kept. */
CDupFileInfo Renamed(const CDupFileInfo& record, const std::string& newName) {
  CDupFileInfo renamed(newName, record.GetFolder(), record.GetSize(), record.GetLastWriteTime(), record.GetDevice(),
                       record.GetInode());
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
  const std::string newPath = FolderOfPath(file.path) + newName;
  if (const int err = RenamePathNoReplace(file.path, newPath); err != 0) {
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return Failure(err);
    if (const int fallback = MoveFileNoReplace(file.path, newPath); fallback != 0) return Failure(fallback);
  }
  SyncParentFolder(newPath);
  record = Renamed(record, newName);
  CRenameResult result;
  result.renamed = true;
  result.newPath = newPath;
  return result;
}

bool CRenameFileCommand::AskNewName(const std::string& oldName, QWidget* parent, std::string& newName) {
  CRenameFileDlg dialog(oldName, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  newName = dialog.NewName();
  return true;
}

bool CRenameFileCommand::Run(CDupFileInfo& record, bool rowSelected, QWidget* parent) {
  std::string newName;
  if (!AskNewName(record.GetName(), parent, newName)) return false;
  const CRenameResult result = RenameDupFile(record, newName);
  if (!result.renamed) {
    if (result.error != 0) {
      const QString reason = QString::fromStdString(result.errorText);
      const QString text = IsErrnoOnlyCode(result.error)
                               ? QStringLiteral("重命名操作失败 (%1)").arg(reason)
                               : QStringLiteral("重命名操作失败 (代码 %1: %2)").arg(result.error).arg(reason);
      CFileOpMessageBox::Show(parent, QMessageBox::NoIcon, text);
    }
    return false;
  }
  if (rowSelected) CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(result.newPath), true);
  return true;
}
