// The OK and Cancel buttons that the settings dialogs share.
#pragma once

class QDialog;
class QDialogButtonBox;

/** Makes the "完成(&D)" and "取消(&C)" buttons, wired to the dialog's accept and reject. */
QDialogButtonBox* MakeSettingsDialogButtons(QDialog* dialog);
