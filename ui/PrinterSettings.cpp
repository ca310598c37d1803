// The one printer and page set-up that every print of the program starts from.
#include "ui/PrinterSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

#include "platform/NumberedFileName.h"
#include "platform/PathText.h"

namespace {

// Beyond this many taken names the last candidate is offered: the print dialog still asks before
// it replaces a file.
constexpr int kMaxFreeNameTries = 10000;

/** The job's name as a file name: its own extension dropped, characters a file name cannot hold replaced. */
QString FileStemOf(const QString& documentName) {
  QString stem = documentName.trimmed();
  const qsizetype dot = stem.lastIndexOf(u'.');
  if (dot > 0 && dot + 1 < stem.size()) {
    const QString suffix = stem.mid(dot + 1);
    if (!suffix.contains(u' ') && !suffix.contains(u'/')) stem.truncate(dot);
  }
  for (QChar& c : stem)
    if (c == u'/' || c.category() == QChar::Other_Control) c = u'_';
  stem = stem.trimmed();
  if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String("..")) stem = QStringLiteral("print");
  return stem;
}

/** Where a print to a file goes when no earlier print says: the documents folder, else home. */
QString DefaultOutputFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace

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

QPrinter& CPrinterSettings::BeginJob(const QString& documentName) {
  QPrinter& printer = Printer();
  printer.setDocName(documentName);
  // Naming a file would switch a paper printer to PDF output, so only a file printer gets one.
  if (printer.outputFormat() == QPrinter::PdfFormat)
    printer.setOutputFileName(DefaultOutputFile(documentName, printer.outputFileName()));
  return printer;
}

QString CPrinterSettings::DefaultOutputFile(const QString& documentName, const QString& lastOutputFile) {
  QString folder;
  if (!lastOutputFile.isEmpty()) {
    const QFileInfo last(lastOutputFile);
    if (last.absoluteDir().exists()) folder = last.absolutePath();
  }
  if (folder.isEmpty()) folder = DefaultOutputFolder();
  const std::string name = TextToPath(FileStemOf(documentName) + QStringLiteral(".pdf"));
  const QDir dir(folder);
  QString candidate;
  for (int n = 1; n <= kMaxFreeNameTries; ++n) {
    candidate = dir.filePath(PathToText(NumberedFileName(name, n)));
    // A dangling symbolic link is a taken name too: printing through it would create its target.
    if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink()) break;
  }
  return candidate;
}
