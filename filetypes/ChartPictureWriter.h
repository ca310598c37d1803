// Draws a chart into a picture file (JPEG, BMP or PDF), onto a printer, or into an image.
#pragma once

#include <QImage>
#include <QRectF>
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

  /** The picture format by the path's extension, compared exactly: "jpg"/"jpeg", "bmp", "pdf". */
  static EFormat FormatOfPath(const QString& path);
  /** Writes the chart to `path` in `format`; false with the reason in `error`. */
  static bool Write(QChart& chart, EFormat format, const QString& path, QString* error);
  /** Draws the chart into `target` of the painter's device, keeping its proportions. */
  static void Render(QChart& chart, QPainter& painter, const QRectF& target);
  /** The chart as an image of its own size on white. */
  static QImage RenderImage(QChart& chart);
};
