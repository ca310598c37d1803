// The printer chooser: Qt's print dialog, whose print button looks at the file to print to before Qt does.
#pragma once

#include <QPrintDialog>

class QLineEdit;

/**
 * Qt's print dialog, with one check before its own. Qt opens the file to be printed to, to see whether it can
 * be written, and that open waits for ever on a FIFO without a reader: the window would freeze. Here the print
 * button first looks at the file without opening it: a folder, FIFO, socket or device is refused with the
 * message every print to a file gives (CPrintJob::RefusalOf), and the dialog stays open for another choice;
 * anything else goes on to Qt's own checks (a file that cannot be written, the question before replacing one).
 */
class CPrintDialog : public QPrintDialog {
 public:
  /** The dialog for `printer`, modal over `parent` when shown with exec. */
  CPrintDialog(QPrinter* printer, QWidget* parent);

 private:
  void CheckFileAndAccept();

  QLineEdit* m_fileEdit = nullptr;
};
