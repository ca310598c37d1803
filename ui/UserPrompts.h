// The one way the program shows a message box, asks for a file, a folder, a printer or a page, previews a
// print, or opens a file elsewhere.
#pragma once

#include <QMessageBox>
#include <QString>

#include "ui/IUserPrompts.h"

class QPrinter;
class QWidget;

/**
 * Every message box of the program goes through here, and so do the file, folder, printer and page
 * choosers, the print preview and "open in the associated program". Every box gets the program's title.
 * The dialogs themselves come from the installed IUserPrompts (the real ones unless a test installed its
 * own). While the program runs unattended nothing modal is shown, whoever is installed: a message goes to
 * standard error, a question takes the answer its caller names, a chooser answers nothing and nothing is
 * opened.
 */
class CUserPrompts {
 public:
  using Button = IUserPrompts::Button;
  using PaintFn = IUserPrompts::PaintFn;

  /** The title of every message box: the program's name. */
  static QString Title();

  /**
   * Shows a message box over `parent` and answers the button pressed (`defaultButton` NoButton lets the box
   * choose its default); unattended, the text goes to standard error and `unattendedAnswer` is answered.
   */
  static Button Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                     Button defaultButton = QMessageBox::NoButton, Button unattendedAnswer = QMessageBox::NoButton);
  /**
   * Asks for a file to write (see IUserPrompts); unless `confirmReplace` is false, an existing file is
   * replaced only when the user says so. Empty when cancelled or unattended.
   */
  static QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                 const QString& suffix, bool confirmReplace = true);
  /** Asks for an existing file to read, starting at `path`; empty when cancelled or unattended. */
  static QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter);
  /** Asks for an existing folder (a typed path must name one); empty when cancelled or unattended. */
  static QString AskFolder(QWidget* parent, const QString& title, const QString& start);
  /** Lets the user choose and set up the printer; false when cancelled or unattended. */
  static bool ChoosePrinter(QWidget* parent, QPrinter& printer);
  /** Lets the user set up the page of `printer`; false when cancelled or unattended. */
  static bool SetUpPage(QWidget* parent, QPrinter& printer);
  /** Previews the document `paint` draws on `printer`; false when not printed from there, or unattended. */
  static bool PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint);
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
