// The one way the preferences dialogs, the project settings and the new-project wizard show a message.
#include "settingsui/SettingsMessageBox.h"

#include <QApplication>
#include <utility>

namespace {

// A function-local static, made on first use, holds the installed presenter; it starts empty.
CSettingsMessageBox::Presenter& CurrentPresenter() {
  static CSettingsMessageBox::Presenter presenter;
  return presenter;
}

}  // namespace

QMessageBox::StandardButton CSettingsMessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                                      QMessageBox::StandardButtons buttons) {
  // A non-empty presenter takes over completely, and no real box is made.
  if (const Presenter& presenter = CurrentPresenter()) return presenter(parent, icon, text, buttons);
  QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
  // exec returns the pressed standard button as an int, which is cast back to the enum.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

CSettingsMessageBox::Presenter CSettingsMessageBox::SetPresenter(Presenter presenter) {
  // std::exchange installs the new presenter and returns the old one, so a caller can put it back
  // later.
  return std::exchange(CurrentPresenter(), std::move(presenter));
}
