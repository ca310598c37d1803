// The one way the file actions show message boxes, so that tests can answer them without blocking.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

/**
 * Shows a message box with the application's title, or hands it to the installed handler instead (tests
 * install one that records the text and answers).
 */
class CFileOpMessageBox {
 public:
  using Handler = std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon,
                                                            const QString& text, QMessageBox::StandardButtons buttons,
                                                            QMessageBox::StandardButton defaultButton)>;

  /** Shows the box (or asks the handler) and answers the button pressed. */
  static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  /** Installs a handler (an empty one restores the real boxes); answers the previous one. */
  static Handler SetHandler(Handler handler);
};
