// Renaming one duplicate file in its folder, as the results view's rename command does it.
#pragma once

#include <string>

class CDupFileInfo;
class QWidget;

/** What a rename did. */
struct CRenameResult {
  bool renamed = false;     // the file has its new name and the record follows
  int error = 0;            // the Windows error code of a failure, 0 otherwise
  std::string errorText;    // the failure's text
  std::string newPath;      // the new full path when renamed
};

/**
 * Renames the file of the record within its folder, never over an existing name, after checking that it
 * is still the file the scan saw; on success the record takes the new name (mark, group, identity and hash
 * kept). The same name byte for byte does nothing. A name that is empty, "." or "..", holds "/" or is
 * longer than the file system allows fails with the invalid-parameter code.
 */
CRenameResult RenameDupFile(CDupFileInfo& record, const std::string& newName);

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
