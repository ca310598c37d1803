// The real dialogs behind the program's prompts.
#include "ui/DialogPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QUrl>

CDialogPrompts::Button CDialogPrompts::ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons,
                                                   Button defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return static_cast<Button>(box.exec());
}

QString CDialogPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                        const QString& filter, const QString& suffix) {
  QFileDialog dialog(parent, caption, path, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  if (!QFileInfo(path).fileName().isEmpty()) dialog.selectFile(path);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

QString CDialogPrompts::AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

bool CDialogPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool CDialogPrompts::OpenExternally(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
