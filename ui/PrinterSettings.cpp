// The one printer and page set-up that every print of the program starts from.
#include "ui/PrinterSettings.h"

#include <QCoreApplication>
#include <QPrinter>

CPrinterSettings& CPrinterSettings::GetInstance() {
  static CPrinterSettings instance;
  return instance;
}

QPrinter& CPrinterSettings::Printer() {
  if (m_printer == nullptr) {
    m_printer = new QPrinter(QPrinter::HighResolution);
    // The printer holds the platform's print support, which goes with the application object.
    qAddPostRoutine(&CPrinterSettings::Release);
  }
  return *m_printer;
}

void CPrinterSettings::Release() {
  CPrinterSettings& settings = GetInstance();
  delete settings.m_printer;
  settings.m_printer = nullptr;
}
