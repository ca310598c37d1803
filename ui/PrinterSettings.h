// The one printer and page set-up that every print of the program starts from.
#pragma once

class QPrinter;

/**
 * The program's printer: the printer, page size, orientation and margins the user chose last, in
 * the page set-up or in any print dialog. The results, the file-type report, the charts and the
 * summary all print through it, so a choice made once holds for every print until the program ends.
 * Made on first use on the GUI thread; it goes with the application object.
 */
class CPrinterSettings {
 public:
  static CPrinterSettings& GetInstance();

  /** The shared printer. */
  QPrinter& Printer();

 private:
  CPrinterSettings() = default;
  static void Release();

  QPrinter* m_printer = nullptr;
};
