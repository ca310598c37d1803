// One document printed on the program's printer; a file it prints to is written as every file the user keeps.
#pragma once

#include <QString>

#include "ui/IUserPrompts.h"

class QPrinter;
class QWidget;

/**
 * Prints one document. A printer that prints to a file (a PDF file) writes it as every file the user keeps is
 * written: the file is looked at first without being opened (a folder, FIFO, socket or device there is refused
 * with a message), the document goes to a temporary file beside it (CAtomicFileWriter), and only a complete
 * document takes the file's name, with the mode and owner of the file it replaces. Qt's writer opens the temporary
 * file again by its name: it may write there while it prints also when the file it replaces is read-only, and a
 * print it could not start (the file could not be opened) is told with the system's reason. A failure leaves an
 * earlier file whole and no temporary file behind. A printer that prints on paper is painted on as it is.
 */
class CPrintJob {
 public:
  using PaintFn = IUserPrompts::PaintFn;

  /**
   * What the user is told when a printed file cannot go to `path` because a folder, FIFO, socket or device is
   * there; empty when a file may be written there.
   */
  static QString RefusalOf(const QString& path);

  /**
   * Paints the document on `printer` with `paint` (once). False, with the reason told over `parent`, when the
   * file it prints to could not be written or the print could not start (then nothing is painted); a paper
   * printer's own failures are the painter's to tell.
   */
  static bool Print(QWidget* parent, QPrinter& printer, const PaintFn& paint);
};
