// The one way the file actions show message boxes.
#include "results/FileOpMessageBox.h"

#include <QCoreApplication>

namespace {

CFileOpMessageBox::Handler& InstalledHandler() {
  // A function-local static, so the handler exists from first use; it starts empty, and an empty
  // handler means real boxes are shown.
  static CFileOpMessageBox::Handler handler;
  return handler;
}

}  // namespace

QMessageBox::StandardButton CFileOpMessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton) {
  // An installed handler replaces the box entirely: nothing is shown, and its answer is returned
  // as if that button had been pressed.
  if (const Handler& handler = InstalledHandler()) return handler(parent, icon, text, buttons, defaultButton);
  QMessageBox box(icon, QCoreApplication::applicationName(), text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // exec blocks until the box is closed, and its int result is cast back to the standard button
  // chosen.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

CFileOpMessageBox::Handler CFileOpMessageBox::SetHandler(Handler handler) {
  // The old handler is moved out before the new one is stored, so the caller can later restore it
  // with a second call.
  Handler previous = std::move(InstalledHandler());
  InstalledHandler() = std::move(handler);
  return previous;
}
