// The one way the program shows a message box, asks for a file or a printer, or opens a file elsewhere.
#pragma once

#include <QMessageBox>
#include <QString>

#include "ui/IUserPrompts.h"

class QPrinter;
class QWidget;

/**
 * Every message box of the program goes through here, and so do the file and printer choosers and
 * "open in the associated program". Every box gets the program's title. The dialogs themselves come
 * from the installed IUserPrompts (the real ones unless a test installed its own). While the program
 * runs unattended nothing modal is shown, whoever is installed: a message goes to standard error, a
 * question takes the answer its caller names, a chooser answers nothing and nothing is opened.
 */
class CUserPrompts {
 public:
  using Button = IUserPrompts::Button;

  /** The title of every message box: the program's name. */
  static QString Title();

  /**
   * Shows a message box over `parent` and answers the button pressed (`defaultButton` NoButton lets the box
   * choose its default); unattended, the text goes to standard error and `unattendedAnswer` is answered.
   */
  static Button Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     Button defaultButton = QMessageBox::NoButton, Button unattendedAnswer = QMessageBox::NoButton);
  /** Asks for a file to write (see IUserPrompts); empty when cancelled or unattended. */
  static QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                 const QString& suffix);
  /** Asks for an existing file to read; empty when cancelled or unattended. */
  static QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
  /** Lets the user choose and set up the printer; false when cancelled or unattended. */
  static bool ChoosePrinter(QWidget* parent, QPrinter& printer);
  /** Opens a file in the program the desktop associates with it; false when none started or unattended. */
  static bool OpenExternally(const QString& path);

  /** Installs replacement dialogs (not owned; null puts the real ones back) and answers the ones replaced. */
  static IUserPrompts* Install(IUserPrompts* prompts);
  /** Switches the unattended mode on or off. */
  static void SetUnattended(bool unattended);
  static bool IsUnattended();
  /** Writes one message line to standard error, prefixed with the program's name. */
  static void WriteToStandardError(const QString& text);
};
