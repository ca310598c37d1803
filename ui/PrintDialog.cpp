// The printer chooser: Qt's print dialog, whose print button looks at the file to print to before Qt does.
#include "ui/PrintDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>

#include "ui/PrintJob.h"
#include "ui/UserPrompts.h"

CPrintDialog::CPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
  // The file name field of Qt's dialog, enabled while the dialog prints to a file, and its own buttons.
  m_fileEdit = findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* buttons = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (m_fileEdit == nullptr || buttons == nullptr) return;
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { CheckFileAndAccept(); });
}

void CPrintDialog::CheckFileAndAccept() {
  if (m_fileEdit->isEnabled()) {
    const QString refusal = CPrintJob::RefusalOf(m_fileEdit->text());
    if (!refusal.isEmpty()) {
      CUserPrompts::Show(this, QMessageBox::Critical, refusal);
      return;
    }
  }
  // Qt's own checks of the file, which accept the dialog when they pass; where they are missing, the acceptance.
  if (!QMetaObject::invokeMethod(this, "_q_checkFields", Qt::DirectConnection)) accept();
}
