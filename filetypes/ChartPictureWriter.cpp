// Chart pictures: JPEG and BMP through Qt's image writers, PDF through QPdfWriter.
#include "filetypes/ChartPictureWriter.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

bool CommitOrExplain(QSaveFile& file, const QString& path, QString* error) {
  if (file.commit()) return true;
  if (error) *error = QStringLiteral("不能写入文件 '%1'：%2").arg(path, file.errorString());
  return false;
}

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

QImage CChartPictureWriter::RenderImage(QChart& chart) {
  const QSize size = chart.size().toSize().expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Render(chart, painter, QRectF(QPointF(0, 0), size));
  painter.end();
  return image;
}

bool CChartPictureWriter::Write(QChart& chart, EFormat format, const QString& path, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("不能写入文件 '%1'：%2").arg(path, file.errorString());
    return false;
  }
  if (format == EFormat::Pdf) {
    QPdfWriter writer(&file);
    writer.setTitle(chart.title());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      if (error) *error = QStringLiteral("不能写入文件 '%1'。").arg(path);
      return false;
    }
    Render(chart, painter, QRectF(painter.viewport()));
    painter.end();
    return CommitOrExplain(file, path, error);
  }
  const char* imageFormat = format == EFormat::Jpeg ? "JPEG" : format == EFormat::Bmp ? "BMP" : nullptr;
  if (!imageFormat || !RenderImage(chart).save(&file, imageFormat)) {
    file.cancelWriting();
    if (error) *error = QStringLiteral("不能写入文件 '%1'。").arg(path);
    return false;
  }
  return CommitOrExplain(file, path, error);
}
