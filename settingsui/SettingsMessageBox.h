// The one way the preferences dialogs, the project settings and the new-project wizard show a message.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

/**
 * Shows a modal message box with the program's title. Tests install a presenter of their own so
 * that no box ever blocks them; an empty presenter brings back the real box.
 */
class CSettingsMessageBox {
 public:
  using Presenter = std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon,
                                                              const QString& text,
                                                              QMessageBox::StandardButtons buttons)>;

  /** Shows `text` with `icon` and `buttons`; answers the button pressed. */
  static QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok);
  /** Replaces the presenter and answers the one it replaced. */
  static Presenter SetPresenter(Presenter presenter);
};
