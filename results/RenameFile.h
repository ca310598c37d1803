// The results view's rename command: asks for the name, renames the file and tells what failed.
#pragma once

#include <string>

#include "fileops/RenameDupFile.h"

class CDupFileInfo;
class QWidget;

/**
 * The rename command: asks for the name (CRenameFileDlg), renames, shows "重命名操作失败 (代码 %d: %s)" on
 * failure ("重命名操作失败 (%s)" when the reason has no system code, such as a file changed since the scan),
 * and on success broadcasts WM_RESULT_FILE_SELECTED with the new path when the row is selected.
 * Answers true when the file was renamed (the view then refreshes the row's name cell).
 */
class CRenameFileCommand {
 public:
  virtual ~CRenameFileCommand() = default;
  bool Run(CDupFileInfo& record, bool rowSelected, QWidget* parent = nullptr);

 protected:
  /** Asks for the new name; false when the user cancelled (tests replace it). */
  virtual bool AskNewName(const std::string& oldName, QWidget* parent, std::string& newName);
};
