// The real dialogs behind the program's prompts.
#pragma once

#include "ui/IUserPrompts.h"

/**
 * The message box CMessageDlg, the file dialog CFileDialog, the folder chooser CFolderBrowseDlg, the printer chooser
 * CPrintDialog (also behind the preview's print button), QPageSetupDialog and QPrintPreviewDialog, each modal over its
 * parent; URLs and programs go to the desktop through CDesktopLauncher.
 */
class CDialogPrompts : public IUserPrompts {
 public:
  Button ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, Button defaultButton) override;
  QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                          const QString& suffix, bool confirmReplace) override;
  QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override;
  QString AskFolder(QWidget* parent, const QString& title, const QString& start) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
  bool SetUpPage(QWidget* parent, QPrinter& printer) override;
  bool PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint) override;
  bool OpenUrl(const QUrl& url, FailureFn failed) override;
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) override;
};
