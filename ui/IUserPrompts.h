// What the program asks of the user face to face: message boxes, file, folder, printer and page choosers, the
// print preview, and handing a URL or a program to the desktop.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QUrl;
class QWidget;

/**
 * The dialogs behind CUserPrompts. The program's own are the real ones (CDialogPrompts); tests install
 * one that answers from a script. Code that needs the user calls CUserPrompts, never an implementation:
 * CUserPrompts gives every box its title and keeps every dialog away while the program runs unattended.
 */
class IUserPrompts {
 public:
  using Button = QMessageBox::StandardButton;
  /** Draws a document on a printer (the preview's pages, or the printer the preview prints to). */
  using PaintFn = std::function<void(QPrinter& printer)>;
  /** Runs on the GUI thread when the desktop, having taken a URL, reports that it could not open it. */
  using FailureFn = std::function<void()>;

  virtual ~IUserPrompts() = default;

  /**
   * Shows a modal message box over `parent` (may be null) and answers the button pressed. With
   * `defaultButton` NoButton the box chooses its own default.
   */
  virtual Button ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                             QMessageBox::StandardButtons buttons, Button defaultButton) = 0;
  /**
   * Asks for a file to write, starting at `path` (a folder, or a file whose name is offered); `suffix` is
   * added to a name without one. With `confirmReplace` choosing an existing file asks first whether to replace
   * it; without, the caller asks itself. Empty when the user cancels.
   */
  virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                  const QString& suffix, bool confirmReplace) = 0;
  /** Asks for an existing file to read, starting at `path` (a folder or a file); empty when the user cancels. */
  virtual QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& path,
                                  const QString& filter) = 0;
  /**
   * Asks for an existing folder, picked or typed, starting at `start`; a typed path that names no folder is
   * refused and the chooser stays open. Empty when the user cancels.
   */
  virtual QString AskFolder(QWidget* parent, const QString& title, const QString& start) = 0;
  /**
   * Lets the user choose and set up the printer; false when the user cancels. A file to print to that is a
   * folder, FIFO, socket or device is refused there, never opened.
   */
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
  /** Lets the user set up the page (size, orientation, margins) of `printer`; false when the user cancels. */
  virtual bool SetUpPage(QWidget* parent, QPrinter& printer) = 0;
  /**
   * Shows the document `paint` draws as it would come out of `printer`, from which the user may choose to print
   * it, choosing the printer as ChoosePrinter does. True when the user chose to print: the caller then prints
   * (nothing is printed here); false when the preview was closed without printing.
   */
  virtual bool PreviewPrint(QWidget* parent, QPrinter& printer, const PaintFn& paint) = 0;
  /**
   * Hands a URL (a local file's, or a web or mail address) to the desktop's opener without waiting for it:
   * false when the opener could not even be started; otherwise `failed` runs later if the opener then
   * reports that it could not open the URL.
   */
  virtual bool OpenUrl(const QUrl& url, FailureFn failed) = 0;
  /** Starts a program on its own, with arguments and a working folder; no shell reads any of them. */
  virtual bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingDir) = 0;
};
