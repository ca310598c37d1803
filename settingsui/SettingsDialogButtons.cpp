// The OK and Cancel buttons that the settings dialogs share.
#include "settingsui/SettingsDialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

// The box has no parent until the caller adds it to a layout. Because QDialog::accept is virtual,
// the accepted signal reaches an overriding accept, such as the OnOK handlers of the settings
// dialogs.
QDialogButtonBox* MakeSettingsDialogButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("完成(&D)");
  buttons->button(QDialogButtonBox::Cancel)->setText("取消(&C)");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}
