// The results view's rename command: asks for the name, renames the file and tells what failed.
#include "results/RenameFile.h"

#include <QString>

#include "engine/DupFileInfo.h"
#include "engine/NotifyHub.h"
#include "platform/SystemError.h"
#include "results/RenameFileDlg.h"
#include "ui/UserPrompts.h"

// Answers false on cancel and leaves newName untouched.
bool CRenameFileCommand::AskNewName(const std::string& oldName, QWidget* parent, std::string& newName) {
  CRenameFileDlg dialog(oldName, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  newName = dialog.NewName();
  return true;
}

bool CRenameFileCommand::Run(CDupFileInfo& record, bool rowSelected, QWidget* parent) {
  std::string newName;
  if (!AskNewName(std::string(record.GetName()), parent, newName)) return false;
  const CRenameResult result = RenameDupFile(record, newName);
  if (!result.renamed) {
    // A failure with error code 0 shows no message but still answers false.
    if (result.error != 0) {
      const QString reason = QString::fromStdString(result.errorText);
      // When the error is only an errno-style code, the message leaves out the code number.
      const QString text = IsErrnoOnlyCode(result.error)
                               ? QStringLiteral("重命名操作失败 (%1)").arg(reason)
                               : QStringLiteral("重命名操作失败 (代码 %1: %2)").arg(result.error).arg(reason);
      CUserPrompts::Show(parent, QMessageBox::NoIcon, text);
    }
    return false;
  }
  // The new path is broadcast only when the renamed row is the selected one.
  if (rowSelected) CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(result.newPath), true);
  return true;
}
