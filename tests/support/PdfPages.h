// Reads back what a print wrote to a PDF file: its page count, each page's text and each page as a picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

/**
 * A PDF file as poppler's tools (poppler-utils: pdfinfo, pdftotext, pdftoppm; scripts/install-deps
 * installs them) read it, the way a viewer or a printer would. A tool that is missing or fails fails the
 * calling test.
 */
class PdfPages {
 public:
  /**
   * Reads the file at once. With GEMINOR_KEEP_PDF_PAGES naming a folder, a copy of the file and of every page
   * drawn goes there, to look at while a test is written or fails.
   */
  explicit PdfPages(QString path);

  /** The number of pages; 0 when the file cannot be read. */
  int Count() const { return static_cast<int>(m_pages.size()); }
  /** The size of the first page in points. */
  QSizeF PageSizePoints() const;
  /** The text of one page (from 1), laid out as on paper: one line of text per printed line. */
  QString Text(int page) const;
  /** The lines of one page's text that hold anything but blanks. */
  QStringList Lines(int page) const;
  /**
   * The words of one page with their boxes in points: each entry's text and box. Words are what the
   * PDF's text runs hold between blanks.
   */
  struct Word {
    QString text;
    QRectF box;
  };
  std::vector<Word> Words(int page) const;
  /** One page drawn at `dpi` dots per inch. */
  QImage Image(int page, int dpi) const;

  /** The smallest rectangle of an image that holds every pixel that is not (nearly) white. */
  static QRect InkBounds(const QImage& image);
  /** The smallest rectangle of the pixels near `colour`. */
  static QRect ColourBounds(const QImage& image, const QColor& colour);

 private:
  QString m_path;
  QStringList m_pages;  // the text of each page
};
