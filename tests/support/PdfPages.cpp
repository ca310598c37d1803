// PDF files read back with poppler's command-line tools.
#include "tests/support/PdfPages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

namespace {

/** Runs a tool and answers its standard output; a tool that cannot run or fails fails the test. */
QByteArray Run(const QString& program, const QStringList& arguments) {
  // Failures are reported with ADD_FAILURE, which does not stop the test, and return an empty
  // output. A missing tool therefore leaves callers with no pages, no words or a null picture.
  // waitForStarted fails when the program cannot be found. waitForFinished(-1) waits without a
  // time limit, and a non-zero exit code also counts as a failure, with the tool's error output
  // shown.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted()) {
    ADD_FAILURE() << program.toStdString() << " did not start: install poppler-utils (scripts/install-deps)";
    return {};
  }
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput();
}

// Empty when the variable is unset, which turns keeping off.
QString KeepFolder() { return QString::fromLocal8Bit(qgetenv("GEMINOR_KEEP_PDF_PAGES")); }

// Each channel above 235 counts as paper, so faint anti-aliased fringes do not widen the ink
// bounds.
bool NearlyWhite(QRgb pixel) { return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235; }

template <typename Test>
QRect BoundsOf(const QImage& image, Test test) {
  // The bounds start inverted and close in on each matching pixel. If no pixel matches, right
  // stays -1 and a null rectangle comes back. Matches at (3,5) and (7,2) give a rectangle from
  // (3,2) to (7,5), 5 wide and 4 high. Scan lines are read as QRgb, so the image must be in a
  // 32-bit format, as Image's result is.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (!test(line[x])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

PdfPages::PdfPages(QString path) : m_path(std::move(path)) {
  if (const QString keep = KeepFolder(); !keep.isEmpty())
    QFile::copy(m_path, QStringLiteral("%1/%2").arg(keep, QFileInfo(m_path).fileName()));
  const QString text =
      QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                          QStringLiteral("UTF-8"), m_path, QStringLiteral("-")}));
  // Each page's text ends with a form feed.
  m_pages = text.split(u'\f');
  // "A\fB\f" splits into A, B and an empty last piece, which is dropped, giving 2 pages. An empty
  // output, as when the tool failed, splits into one empty piece, which is also dropped, giving 0.
  if (text.endsWith(u'\f') || text.isEmpty()) m_pages.removeLast();
}

QSizeF PdfPages::PageSizePoints() const {
  const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {m_path}));
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                                           QRegularExpression::MultilineOption)
                                            .match(info);
  // pdfinfo reports the first page when no page range is given. Without a matching line the answer
  // is an empty size.
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QString PdfPages::Text(int page) const { return page >= 1 && page <= Count() ? m_pages[page - 1] : QString(); }

QStringList PdfPages::Lines(int page) const {
  QStringList lines;
  for (const QString& line : Text(page).split(u'\n'))
    if (!line.trimmed().isEmpty()) lines << line;
  return lines;
}

std::vector<PdfPages::Word> PdfPages::Words(int page) const {
  const QString number = QString::number(page);
  const QString html =
      QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                             QStringLiteral("-f"), number, QStringLiteral("-l"), number, m_path, QStringLiteral("-")}));
  std::vector<Word> words;
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
    const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
    const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
    words.push_back({match.captured(5), QRectF(topLeft, bottomRight)});
  }
  return words;
}

QImage PdfPages::Image(int page, int dpi) const {
  QTemporaryDir dir;
  const QString number = QString::number(page);
  const QString stem = dir.filePath(QStringLiteral("page"));
  // With -singlefile the picture is named stem plus .png, with no page number, which the next line
  // relies on. A failed run leaves no file, so the image is null and a second failure is added.
  Run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
       QStringLiteral("-l"), number, QStringLiteral("-singlefile"), m_path, stem});
  QImage image(stem + QStringLiteral(".png"));
  if (image.isNull()) ADD_FAILURE() << "no picture of page " << page << " of " << m_path.toStdString();
  if (const QString keep = KeepFolder(); !keep.isEmpty() && !image.isNull())
    image.save(QStringLiteral("%1/%2-%3.png").arg(keep, QFileInfo(m_path).completeBaseName(), number));
  return image.convertToFormat(QImage::Format_RGB32);
}

QRect PdfPages::InkBounds(const QImage& image) {
  return BoundsOf(image, [](QRgb pixel) { return !NearlyWhite(pixel); });
}

QRect PdfPages::ColourBounds(const QImage& image, const QColor& colour) {
  return BoundsOf(image, [&colour](QRgb pixel) {
    return std::abs(qRed(pixel) - colour.red()) < 24 && std::abs(qGreen(pixel) - colour.green()) < 24 &&
           std::abs(qBlue(pixel) - colour.blue()) < 24;
  });
}
