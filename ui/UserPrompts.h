// The one way the program shows a message box, asks for a file, a folder, a printer or a page, previews a
// print, or hands a URL or a program to the desktop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ui/IUserPrompts.h"

class QPrinter;
class QUrl;
class QWidget;

/**
 * Every message box of the program goes through here, and so do the file, folder, printer and page
 * choosers, the print preview, and whatever is handed to the desktop (a file, folder, web page or mail
 * address to open; a program to start). Every box gets the program's title. The dialogs themselves come
 * from the installed IUserPrompts (the real ones unless a test installed its own). While the program
 * runs unattended nothing modal is shown and nothing is handed to the desktop, whoever is installed: a
 * message goes to standard error, a question takes the answer its caller names, a chooser answers nothing.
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
  /**
   * Lets the user choose the printer, then prints the document `paint` draws on it (CPrintJob: a file is
   * written as every kept file is). False when cancelled, unattended, or the file could not be written.
   */
  static bool Print(QWidget* parent, QPrinter& printer, const PaintFn& paint);
  /** Lets the user set up the page of `printer`; false when cancelled or unattended. */
  static bool SetUpPage(QWidget* parent, QPrinter& printer);
  /**
   * Previews the document `paint` draws on `printer` and prints it as Print does when the user prints from
   * there; false when not printed from there, unattended, or the file could not be written.
   */
  static bool PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint);
  /**
   * Opens a URL with the program the desktop has for it, without waiting. When the desktop cannot be asked,
   * or later says it could not open the URL, `failureText` is shown with the error icon over `parent` (no
   * owner once `parent` is gone). False when it failed at once; unattended nothing is opened, the failure
   * goes to standard error and the answer is false.
   */
  static bool OpenUrl(QWidget* parent, const QUrl& url, const QString& failureText);
  /** Starts a program on its own in `workingDir`; false when it could not be started, or unattended. */
  static bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir);

  /** Installs replacement dialogs (not owned; null puts the real ones back) and answers the ones replaced. */
  static IUserPrompts* Install(IUserPrompts* prompts);
  /** Switches the unattended mode on or off. */
  static void SetUnattended(bool unattended);
  static bool IsUnattended();
  /** Writes one message line to standard error, prefixed with the program's name. */
  static void WriteToStandardError(const QString& text);
};
