// The texts a widget paints, as its painting hands them to the screen.
#include "tests/support/PaintedTexts.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace {

/** A paint engine that draws nothing and keeps the text of every text drawn. */
class CTextRecordingEngine : public QPaintEngine {
 public:
  CTextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  // One text reaches the engine in runs of one script and font each (Latin, then Chinese...), each run
  // starting where the one before it ended: such runs are one text again.
  void drawTextItem(const QPointF& point, const QTextItem& item) override {
    const bool continues =
        !texts.isEmpty() && qFuzzyCompare(point.y(), m_runEnd.y()) && std::abs(point.x() - m_runEnd.x()) < 0.5;
    if (continues) {
      texts.last() += item.text();
    } else {
      texts << item.text();
    }
    m_runEnd = point + QPointF(item.width(), 0);
  }
  Type type() const override { return QPaintEngine::User; }

  QStringList texts;

 private:
  QPointF m_runEnd;
};

/** A device of the widget's size and resolution that paints through the recording engine. */
class CTextRecordingDevice : public QPaintDevice {
 public:
  explicit CTextRecordingDevice(const QWidget& widget) : m_widget(widget) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }
  QStringList Texts() const { return m_engine.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return m_widget.width();
      case PdmHeight: return m_widget.height();
      case PdmWidthMM: return m_widget.widthMM();
      case PdmHeightMM: return m_widget.heightMM();
      case PdmNumColors: return m_widget.colorCount();
      case PdmDepth: return m_widget.depth();
      case PdmDpiX: return m_widget.logicalDpiX();
      case PdmDpiY: return m_widget.logicalDpiY();
      case PdmPhysicalDpiX: return m_widget.physicalDpiX();
      case PdmPhysicalDpiY: return m_widget.physicalDpiY();
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return QPaintDevice::metric(metric);
    }
  }

 private:
  const QWidget& m_widget;
  mutable CTextRecordingEngine m_engine;
};

}  // namespace

QStringList PaintedTexts(QWidget& widget) {
  CTextRecordingDevice device(widget);
  QPainter painter(&device);
  widget.render(&painter);
  painter.end();
  return device.Texts();
}
