// The real dialogs behind the file-type views' prompts.
#include "filetypes/ViewPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

// Builds a prompt set whose callbacks open real modal dialogs.
SViewPrompts SViewPrompts::Interactive() {
  SViewPrompts prompts;
  prompts.saveFileName = [](QWidget* parent, const QString& fileName, const QString& filter,
                            const QString& defaultSuffix) {
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // A suggested name is preselected only when one is given.
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    // A cancel, or an accept with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // Only the first selected file is returned.
    return dialog.selectedFiles().constFirst();
  };
  prompts.showError = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QString(), text);
  };
  prompts.choosePrinter = [](QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // The dialog edits the given printer, and the result is true only when the user accepts.
    return dialog.exec() == QDialog::Accepted;
  };
  return prompts;
}
