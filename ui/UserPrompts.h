// Every message box, file dialog and shell open of the shell goes through one replaceable object.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

/**
 * The program's message boxes, file choosers and "open in the associated program". Tests install
 * their own so that no real modal window appears. While the program runs unattended, nothing
 * modal is shown: a message goes to standard error, a question takes the answer its caller
 * names, a file chooser answers nothing and nothing is opened.
 */
class CUserPrompts {
 public:
  using Button = QMessageBox::StandardButton;

  virtual ~CUserPrompts() = default;

  /** The prompts in use: the installed ones, else the program's own. */
  static CUserPrompts& Get();
  /** Installs replacement prompts (not owned); null puts the program's own back. */
  static void Install(CUserPrompts* prompts);
  /** Switches the unattended mode of the program's own prompts. */
  static void SetUnattended(bool unattended);
  static bool IsUnattended();
  /** Writes one message line to standard error, prefixed with the program's name. */
  static void WriteToStandardError(const QString& text);

  /**
   * Shows a message box with the program's title and answers the button pressed; unattended, the
   * text goes to standard error and `unattendedAnswer` is answered.
   */
  virtual Button Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                      QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                      Button unattendedAnswer = QMessageBox::NoButton);
  /** Asks for a file to write; empty when the user cancels. `suffix` is added to a name without one. */
  virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                  const QString& suffix);
  /** Asks for an existing file to read; empty when the user cancels. */
  virtual QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter);
  /** Opens a file in the program the desktop associates with it; false when none could be started. */
  virtual bool OpenExternally(const QString& path);
};
