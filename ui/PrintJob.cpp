// One document printed on the program's printer; a file it prints to is written as every file the user keeps.
#include "ui/PrintJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPrinter>
#include <algorithm>
#include <string>

#include "platform/AtomicFileWriter.h"
#include "platform/PathText.h"
#include "platform/SystemError.h"
#include "platform/WriteTarget.h"
#include "ui/UserPrompts.h"

namespace {

constexpr const char* kTempPrefix = ".gmr-print-";

bool Fail(QWidget* parent, const QString& reason) {
  CUserPrompts::Show(parent, QMessageBox::Critical, QStringLiteral("不能打印到文件：%1").arg(reason));
  return false;
}

/**
 * True when the file ends as every complete PDF document ends, with the end-of-file marker. Qt's PDF writer
 * reports no failed write: a document it could not write to the end (a full disk) is told by its missing end.
 */
bool EndsAsAWholePdf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char tail[64] = {};
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    const off_t length = std::min<off_t>(st.st_size, static_cast<off_t>(sizeof tail));
    got = ::pread(fd, tail, static_cast<size_t>(length), st.st_size - length);
  }
  ::close(fd);
  if (got <= 0) return false;
  std::string_view end(tail, static_cast<size_t>(got));
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) end.remove_suffix(1);
  return end.size() >= 5 && end.substr(end.size() - 5) == "%%EOF";
}

/**
 * Gives the printer a new PDF writer with its settings. Qt's writer keeps a failed write for good: every later
 * document it wrote would stop where the failed one did. A change of the PDF version makes a new writer.
 */
void RenewPdfWriter(QPrinter& printer) {
  const QPrinter::PdfVersion version = printer.pdfVersion();
  printer.setPdfVersion(version == QPrinter::PdfVersion_1_4 ? QPrinter::PdfVersion_1_6 : QPrinter::PdfVersion_1_4);
  printer.setPdfVersion(version);
}

/**
 * Readies the temporary file for Qt's PDF writer, which opens it again by its name: the file may have taken over the
 * mode of a read-only file it replaces (0444), which would keep even its owner from opening it for writing, so its
 * owner may write it until the document is printed (its mode is answered in `mode`, to be given back). The file is
 * then opened by its name as the writer will open it. Answers 0, or the errno of the step that failed: the reason the
 * print cannot start.
 */
int ReadyForPrinting(const CAtomicFileWriter& file, mode_t& mode) {
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) return errno;
  mode = st.st_mode & 07777;
  if ((mode & S_IWUSR) == 0 && ::fchmod(file.Descriptor(), mode | S_IWUSR) != 0) return errno;
  const int fd = ::open(file.TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

QString CPrintJob::RefusalOf(const QString& path) {
  const CWriteTarget target = CheckWriteTarget(TextToPath(path));
  if (target.error == 0) return QString();
  return QStringLiteral("不能打印到文件：%1: %2").arg(PathToText(target.path), QString::fromStdString(target.reason));
}

bool CPrintJob::Print(QWidget* parent, QPrinter& printer, const PaintFn& paint) {
  const QString target = printer.outputFileName();
  if (target.isEmpty()) {
    paint(printer);
    return true;
  }
  CAtomicFileWriter file;
  if (!file.Open(TextToPath(target), kTempPrefix, ".pdf")) return Fail(parent, PathToText(file.ErrorText()));
  mode_t mode = 0;
  if (const int err = ReadyForPrinting(file, mode); err != 0) {
    file.Fail(err);
    const std::string reason = GetSystemErrorText(WinErrorFromErrno(err));
    return Fail(parent,
                PathToText(file.Target().path) + QStringLiteral(": 打印无法开始：") + QString::fromStdString(reason));
  }
  // The printer writes the temporary file; the file the user chose is named again for the next job.
  printer.setOutputFileName(PathToText(file.TempPath()));
  paint(printer);
  printer.setOutputFileName(target);
  if (!EndsAsAWholePdf(file.TempPath())) {
    file.Abort();
    RenewPdfWriter(printer);
    return Fail(parent, PathToText(file.Target().path) + QStringLiteral(": 打印的文档没有完整写出"));
  }
  if (::fchmod(file.Descriptor(), mode) != 0) {
    file.Fail(errno);
    return Fail(parent, PathToText(file.ErrorText()));
  }
  if (!file.Commit()) return Fail(parent, PathToText(file.ErrorText()));
  return true;
}
