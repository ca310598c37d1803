// Draws a chart into a picture file (JPEG, BMP or PDF), onto a printer, or into an image.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;
class QChart;

/**
 * Renders a laid-out chart by its scene. Files are written like every file the user keeps
 * (WriteFileAtomically): under a temporary name renamed into place, so a failed write leaves an earlier
 * file of that name whole; a target that is not a regular file is refused.
 */
class CChartPictureWriter {
 public:
  enum class EFormat { Unsupported, Jpeg, Bmp, Pdf };

  /** The size of a chart's picture (JPEG, BMP, the clipboard's), whatever size the chart has on screen. */
  static constexpr QSize kPictureSize{1200, 800};

  /** The picture format by the path's extension, compared exactly: "jpg"/"jpeg", "bmp", "pdf". */
  static EFormat FormatOfPath(const QString& path);
  /** Writes the chart to `path` in `format`; false with the reason in `error`. */
  static bool Write(QChart& chart, EFormat format, const QString& path, QString* error);
  /** Draws the chart into `target` of the painter's device, keeping its proportions. */
  static void Render(QChart& chart, QPainter& painter, const QRectF& target);
  /**
   * Draws the chart filling `target` of a page (a printer or a PDF page): the chart is laid out afresh at
   * the target's proportions and at the size the target has on paper, so its texts print at their own
   * size and the plot fills the page whatever shape the chart has on screen. The page gets the chart on
   * white, without the screen's background. The chart's own size and background are restored afterwards.
   */
  static void RenderPage(QChart& chart, QPainter& painter, const QRectF& target);
  /** The chart laid out afresh at kPictureSize, as an image of that size on white; its own size is restored. */
  static QImage RenderImage(QChart& chart);

 private:
  /** Completes the chart's pending layout, so that what is drawn next shows it as it is now. */
  static void LayOut(QChart& chart);
  /** Draws the chart into `target`, laid out for the time of the drawing at `size`. */
  static void RenderLaidOutAt(QChart& chart, const QSizeF& size, QPainter& painter, const QRectF& target);
};
