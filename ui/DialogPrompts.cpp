// The real dialogs behind the program's prompts.
#include "ui/DialogPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

#include "ui/DesktopLauncher.h"
#include "ui/FileDialog.h"
#include "ui/FolderBrowseDlg.h"
#include "ui/MessageDlg.h"
#include "ui/PrintDialog.h"

namespace {

/** The preview's print button: the action Qt names with its own text for it. */
QAction* PreviewPrintAction(const QPrintPreviewDialog& preview) {
  // Matching on Qt's translated text finds the button in whatever language Qt's translations are
  // loaded. When no action matches, nullptr is answered and the preview keeps Qt's own print
  // behaviour.
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : preview.findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

CDialogPrompts::Button CDialogPrompts::ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons,
                                                   Button defaultButton) {
  CMessageDlg box(icon, title, text, buttons, parent);
  box.SetDefaultButton(defaultButton);
  return box.Ask();
}

QString CDialogPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                        const QString& filter, const QString& suffix, bool confirmReplace) {
  CFileDialog dialog(parent, caption, path, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own confirmation is turned off when the caller asks the user itself, so that the user is
  // not asked twice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmReplace);
  dialog.setDefaultSuffix(suffix);
  // Preselects a name only when `path` ends in a file name. "/tmp/out.csv" offers "out.csv", while
  // "/tmp/" has an empty file name and only sets the folder.
  if (!QFileInfo(path).fileName().isEmpty()) dialog.selectFile(path);
  // Cancelling, or accepting with nothing selected, answers an empty text.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

QString CDialogPrompts::AskOpenFileName(QWidget* parent, const QString& caption, const QString& path,
                                        const QString& filter) {
  CFileDialog dialog(parent, caption, path, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

QString CDialogPrompts::AskFolder(QWidget* parent, const QString& title, const QString& start) {
  return CFolderBrowseDlg(parent, title, start).ChooseFolder();
}

bool CDialogPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  CPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool CDialogPrompts::SetUpPage(QWidget* parent, QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool CDialogPrompts::PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint) {
  QPrintPreviewDialog dialog(&printer, parent);
  // `paint` is captured by reference, which holds because the dialog runs and ends within this
  // call.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&paint](QPrinter* target) { paint(*target); });
  // Printing from the preview chooses the printer in the program's own chooser and closes the preview: the
  // caller prints, as every print is printed. Qt's own print button would print here, straight into the file.
  if (QAction* print = PreviewPrintAction(dialog)) {
    // Removes every connection from the print action's trigger to the preview dialog, dropping
    // Qt's own handling before the program's is added.
    QObject::disconnect(print, &QAction::triggered, &dialog, nullptr);
    QObject::connect(print, &QAction::triggered, &dialog, [&dialog, &printer] {
      CPrintDialog chooser(&printer, &dialog);
      // Accepting the preview only after the chooser was accepted makes exec answer Accepted, so
      // this function returns true and the caller prints. Cancelling the chooser leaves the
      // preview open.
      if (chooser.exec() == QDialog::Accepted) dialog.accept();
    });
  }
  return dialog.exec() == QDialog::Accepted;
}

bool CDialogPrompts::OpenUrl(const QUrl& url, FailureFn failed) {
  return CDesktopLauncher::OpenUrl(url, std::move(failed));
}

bool CDialogPrompts::StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) {
  // Hands the program to the launcher, which answers true only when its forking child started and
  // ended normally with status 0.
  return CDesktopLauncher::StartDetached(program, arguments, workingDir);
}
