// What the program asks of the user face to face: message boxes, file and printer choosers, opening a file.
#pragma once

#include <QMessageBox>
#include <QString>

class QPrinter;
class QWidget;

/**
 * The dialogs behind CUserPrompts. The program's own are the real ones (CDialogPrompts); tests install
 * one that answers from a script. Code that needs the user calls CUserPrompts, never an implementation:
 * CUserPrompts gives every box its title and keeps every dialog away while the program runs unattended.
 */
class IUserPrompts {
 public:
  using Button = QMessageBox::StandardButton;

  virtual ~IUserPrompts() = default;

  /**
   * Shows a modal message box over `parent` (may be null) and answers the button pressed. With
   * `defaultButton` NoButton the box chooses its own default.
   */
  virtual Button ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                             QMessageBox::StandardButtons buttons, Button defaultButton) = 0;
  /**
   * Asks for a file to write, starting at `path` (a folder, or a file whose name is offered); `suffix` is
   * added to a name without one. Empty when the user cancels.
   */
  virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                  const QString& suffix) = 0;
  /** Asks for an existing file to read, starting in `folder`; empty when the user cancels. */
  virtual QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) = 0;
  /** Lets the user choose and set up the printer; false when the user cancels. */
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
  /** Opens a file in the program the desktop associates with it; false when none could be started. */
  virtual bool OpenExternally(const QString& path) = 0;
};
