// What the results view's move, delete and ZIP commands call.
#include "results/ResultManager.h"

#include "engine/DupList.h"
#include "results/DupResultMgrDlg.h"
#include "ui/UserPrompts.h"

CResultManager::CResultManager(CDupList& list) : m_list(list) {}

int CResultManager::RunMarkedFilesAction(EResultMgrMode mode, const std::vector<CMarkedFile>& files, QWidget* parent) {
  if (files.empty()) {
    CUserPrompts::Show(parent, QMessageBox::Critical, QStringLiteral("请在处理前标记一个或多个重复文件路径。"));
    return 0;
  }
  // Only an Accepted dialog leads to the purge. A rejected or closed dialog still answers 1,
  // because the 1 only says that files were marked and the dialog ran.
  if (RunDialog(mode, files, parent) == QDialog::Accepted) PurgeVanishedFiles();
  return 1;
}

int CResultManager::RunDialog(EResultMgrMode mode, const std::vector<CMarkedFile>& files, QWidget* parent) {
  CDupResultMgrDlg dialog(mode, files, parent);
  return dialog.exec();
}

size_t CResultManager::PurgeVanishedFiles() {
  // The before hook runs first so the view lets go of its rows into the list before
  // PurgeMissingFiles removes files from it. The after hook then rebuilds those rows from the
  // purged list. An unset hook is skipped.
  if (m_beforePurge) m_beforePurge();
  const size_t removed = m_list.PurgeMissingFiles();
  if (m_afterPurge) m_afterPurge();
  return removed;
}
