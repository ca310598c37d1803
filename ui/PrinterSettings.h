// The one printer and page set-up that every print of the program starts from.
#pragma once

#include <QString>

class QPrinter;

/**
 * The program's printer: the printer, page size, orientation and margins the user chose last, in
 * the page set-up or in any print dialog. The results, the file-type report, the charts and the
 * summary all print through it, so a choice made once holds for every print until the program ends.
 * Made on first use on the GUI thread; it goes with the application object.
 *
 * What belongs to one print job is not kept from the last one: each job starts with BeginJob, which
 * names the job and, when the printer writes a file, offers a file named after the job.
 */
class CPrinterSettings {
 public:
  static CPrinterSettings& GetInstance();

  /** The shared printer. */
  QPrinter& Printer();

  /**
   * The shared printer set up for a new job named `documentName` (the name print queues and PDF
   * viewers show). When the printer writes a file, the file it offers becomes DefaultOutputFile of
   * that name, in the folder of the file the last job wrote; a printer that prints on paper keeps
   * printing on paper.
   */
  QPrinter& BeginJob(const QString& documentName);

  /**
   * The file a job named `documentName` offers when it prints to a file: the name without an
   * extension it may carry ("scan.gmr" gives "scan"), with "/" and control characters replaced, and
   * ".pdf", in the folder of `lastOutputFile` when that folder exists, else in the user's documents
   * folder (or home folder). A taken name becomes the first free "name (n).pdf", so a print never
   * silently replaces an earlier one.
   */
  static QString DefaultOutputFile(const QString& documentName, const QString& lastOutputFile);

 private:
  CPrinterSettings() = default;
  static void Release();

  QPrinter* m_printer = nullptr;
};
