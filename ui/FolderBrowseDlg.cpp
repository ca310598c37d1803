// The folder chooser: a folder may be picked or typed; a typed one must exist.
#include "ui/FolderBrowseDlg.h"

#include <QFileInfo>

#include "ui/UserPrompts.h"

CFolderBrowseDlg::CFolderBrowseDlg(QWidget* parent, const QString& title, const QString& start)
    : CFileDialog(parent, title, start) {
  setFileMode(QFileDialog::Directory);
  // setOptions replaces every option; DontUseNativeDialog keeps Qt's widget dialog, whose accept
  // is the one overridden below.
  setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString CFolderBrowseDlg::ChooseFolder() {
  if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return QString();
  return selectedFiles().constFirst();
}

void CFolderBrowseDlg::accept() {
  const QStringList chosen = selectedFiles();
  // Returning without calling QFileDialog::accept keeps the dialog open after the message, so a
  // typed path can be corrected; an empty selection is refused in the same way.
  if (chosen.isEmpty() || !QFileInfo(chosen.constFirst()).isDir()) {
    CUserPrompts::Show(this, QMessageBox::Critical, QString::fromUtf8(kInvalidPath));
    return;
  }
  QFileDialog::accept();
}
