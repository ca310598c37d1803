// Chart pictures: JPEG and BMP through Qt's image writers, PDF through QPdfWriter.
#include "filetypes/ChartPictureWriter.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include "platform/AtomicFile.h"
#include "platform/PathText.h"

namespace {
// The screen resolution fonts are laid out for when there is no screen to ask.
constexpr double kFallbackScreenDpi = 96.0;
}  // namespace

CChartPictureWriter::EFormat CChartPictureWriter::FormatOfPath(const QString& path) {
  const QString extension = QFileInfo(path).suffix();
  if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return EFormat::Jpeg;
  if (extension == QLatin1String("bmp")) return EFormat::Bmp;
  if (extension == QLatin1String("pdf")) return EFormat::Pdf;
  return EFormat::Unsupported;
}

void CChartPictureWriter::Render(QChart& chart, QPainter& painter, const QRectF& target) {
  painter.setRenderHint(QPainter::Antialiasing);
  chart.scene()->render(&painter, target, chart.sceneBoundingRect(), Qt::KeepAspectRatio);
}

void CChartPictureWriter::RenderLaidOutAt(QChart& chart, const QSizeF& size, QPainter& painter, const QRectF& target) {
  const QRectF shownGeometry = chart.geometry();
  chart.setGeometry(QRectF(QPointF(0, 0), size));
  LayOut(chart);
  Render(chart, painter, target);
  chart.setGeometry(shownGeometry);
  LayOut(chart);
}

void CChartPictureWriter::RenderPage(QChart& chart, QPainter& painter, const QRectF& target) {
  const bool shownBackground = chart.isBackgroundVisible();
  const bool shownShadow = chart.isDropShadowEnabled();
  // The chart's fonts are sized for the screen: laid out at the page's size in screen pixels, the scene
  // scales to the page with its texts at their own point size.
  const QPaintDevice* device = painter.device();
  const double screenDpi = QGuiApplication::primaryScreen() != nullptr
                               ? QGuiApplication::primaryScreen()->logicalDotsPerInch()
                               : kFallbackScreenDpi;
  const QSizeF pageSize(target.width() * screenDpi / device->logicalDpiX(),
                        target.height() * screenDpi / device->logicalDpiY());
  chart.setBackgroundVisible(false);
  chart.setDropShadowEnabled(false);
  RenderLaidOutAt(chart, pageSize, painter, target);
  chart.setDropShadowEnabled(shownShadow);
  chart.setBackgroundVisible(shownBackground);
}

void CChartPictureWriter::LayOut(QChart& chart) {
  // A chart changed since the last return to the event loop has its layout still pending.
  QCoreApplication::sendPostedEvents();
  if (QGraphicsLayout* layout = chart.layout()) layout->activate();
}

QImage CChartPictureWriter::RenderImage(QChart& chart) {
  QImage image(kPictureSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderLaidOutAt(chart, kPictureSize, painter, QRectF(QPointF(0, 0), kPictureSize));
  painter.end();
  return image;
}

bool CChartPictureWriter::Write(QChart& chart, EFormat format, const QString& path, QString* error) {
  // The picture is made in memory and then written like every file the user keeps, so that it gets the
  // same checks of the target and the same mode and owner as reports and projects.
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  if (format == EFormat::Pdf) {
    QPdfWriter writer(&buffer);
    writer.setTitle(chart.title());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    QPainter painter;
    if (painter.begin(&writer)) {
      RenderPage(chart, painter, QRectF(painter.viewport()));
      drawn = painter.end();
    }
  } else if (const char* imageFormat = format == EFormat::Jpeg ? "JPEG" : format == EFormat::Bmp ? "BMP" : nullptr) {
    drawn = RenderImage(chart).save(&buffer, imageFormat);
  }
  if (!drawn) {
    if (error) *error = QStringLiteral("不能写入文件 '%1'。").arg(path);
    return false;
  }
  std::string reason;
  if (!WriteFileAtomically(TextToPath(path), std::string_view(picture.constData(), picture.size()),
                           BackupMode::None, &reason)) {
    if (error) *error = QStringLiteral("不能写入文件：%1").arg(QString::fromStdString(reason));
    return false;
  }
  return true;
}
