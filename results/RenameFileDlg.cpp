// The dialog that asks for a file's new name.
#include "results/RenameFileDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/PathText.h"
#include "ui/UserPrompts.h"

// m_name is parented to the dialog, which deletes it with the dialog.
CRenameFileDlg::CRenameFileDlg(const std::string& oldName, QWidget* parent)
    : QDialog(parent), m_oldName(oldName), m_name(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("重命名文件"));
  m_name->setText(PathToText(oldName));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("输入这个文件的新名称："), this));
  layout->addWidget(m_name);
  layout->addWidget(buttons);
  // The dialog is 380 pixels wide, with its height taken from the layout's size hint.
  resize(380, sizeHint().height());
  // OK goes through OnOK rather than straight to accept, so the name is checked before the dialog
  // closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &CRenameFileDlg::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CRenameFileDlg::OnOK() {
  const QString typed = m_name->text();
  // A name the box shows unchanged keeps its raw bytes (they need not be UTF-8).
  const std::string name = typed == PathToText(m_oldName)
                               ? m_oldName
                               : TextToPath(typed);
  // The check runs on the raw bytes. An empty name passes it.
  if (name.find_first_of(kForbiddenChars) != std::string::npos) {
    CUserPrompts::Show(this, QMessageBox::Critical, QStringLiteral("文件名中不能包含下列字符：/\\:*?\"<>|"));
    m_name->setFocus();
    m_name->selectAll();
    return;
  }
  // m_newName is set only here, just before accept, so it stays empty on cancel.
  m_newName = name;
  accept();
}
