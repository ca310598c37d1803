// The folder chooser: a folder may be picked or typed; a typed one must exist.
#pragma once

#include "ui/FileDialog.h"

/**
 * A folder-only file dialog. A typed path that names no folder is refused with "指定路径无效。" and the
 * dialog stays open for a correction.
 */
class CFolderBrowseDlg : public CFileDialog {
  Q_OBJECT

 public:
  /** The message for a typed path that names no folder. */
  static constexpr const char* kInvalidPath = "指定路径无效。";

  CFolderBrowseDlg(QWidget* parent, const QString& title, const QString& start);

  /** Runs the dialog; the chosen folder, or an empty text when it was cancelled. */
  QString ChooseFolder();

  void accept() override;
};
