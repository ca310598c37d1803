// A small window with the properties of one file, for the properties command of a file row.
#include "results/FilePropertiesDlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/PathText.h"
#include "results/FilePropertyViewWnd.h"
#include "results/ShellHelpers.h"
#include "ui/UserPrompts.h"

bool CFilePropertiesDlg::ShowFor(const std::string& path, QWidget* parent) {
  // The constructor already loads the file, so the dialog is built first. If the load failed, the
  // dialog is deleted at once and the error is shown instead.
  auto* dialog = new CFilePropertiesDlg(path, parent);
  if (!dialog->Pane()->HasProperties()) {
    delete dialog;
    CUserPrompts::Show(parent, QMessageBox::Critical,
                       QStringLiteral("找不到文件或无法读取它，它可能已被移动或删除：\n") + PathToText(path));
    return false;
  }
  // Closing the modeless dialog frees it. show() returns immediately, so nothing here outlives
  // this call.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return true;
}

CFilePropertiesDlg::CFilePropertiesDlg(const std::string& path, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("属性"));
  auto* layout = new QVBoxLayout(this);
  // false: this pane does not subscribe to selection messages, so it keeps showing this one file.
  m_pane = new CFilePropertyViewWnd(this, false);
  m_pane->ShowFileProperties(path);
  // The title names the file only after a successful load; otherwise it stays "属性".
  if (m_pane->HasProperties()) setWindowTitle(PathToText(m_pane->Record().GetFileNameText()) + QStringLiteral(" 属性"));
  layout->addWidget(m_pane, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(420, 480);
}
