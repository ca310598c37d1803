// The start-up splash: a shaped picture window that closes itself after a time or on input.
#include "app/SplashScreenEx.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <vector>

// WA_DeleteOnClose makes close() end the object's life, so Hide is the last call the owner may
// make; the single-shot timer calls Hide once, after the time-out that Show starts.
CSplashScreenEx::CSplashScreenEx() : m_textFont(QApplication::font()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &CSplashScreenEx::Hide);
}

// Create only stores the settings and shows nothing. Call it before SetBitmap, because SetBitmap
// reads the centring flags. setParent with flags replaces the window flags, so the splash flags
// are given again here.
bool CSplashScreenEx::Create(QWidget* parent, const QString& text, int timeoutMs, uint32_t style) {
  m_text = text;
  m_timeoutMs = timeoutMs;
  m_style = style;
  setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The window system draws no shadow for us here: SPLASH_DROP_SHADOW changes nothing.
  return true;
}

// The image is converted to RGB32 so that each scan line reads as QRgb values, and RGB_MASK drops
// alpha so only the colour is compared. For example, the row T A A T B with T transparent gives
// the runs (1,y,2,1) and (4,y,1,1).
QRegion CSplashScreenEx::BitmapToRegion(const QImage& image, QRgb transparent) {
  const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
  const QRgb cut = transparent & RGB_MASK;
  std::vector<QRect> runs;
  // Rows top to bottom, runs left to right: the banded order QRegion::setRects asks for.
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width();) {
      // Transparent pixels start no run and are stepped over one at a time.
      if ((row[x] & RGB_MASK) == cut) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < pixels.width() && (row[x] & RGB_MASK) != cut) ++x;
      // Each run is one pixel high, so an image with no transparent pixels gives one rectangle per
      // row.
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

// SPLASH_CENTER_SCREEN wins when both flags are set. For a 1920x1080 screen and a 400x300 picture
// this gives (760, 390). Without a flag, or without a parent, the window goes to (0, 0).
QPoint CSplashScreenEx::CenteredPosition() const {
  const QSize size = m_bitmap.size();
  if (m_style & SPLASH_CENTER_SCREEN) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
  }
  if ((m_style & SPLASH_CENTER_PARENT) && parentWidget()) {
    const QRect area = parentWidget()->frameGeometry();
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
  }
  return {0, 0};
}

bool CSplashScreenEx::SetBitmap(const QPixmap& pixmap, int red, int green, int blue) {
  if (pixmap.isNull()) return false;
  m_bitmap = pixmap;
  // The text box covers the whole picture, so m_textFormat aligns the text within the picture.
  m_textRect = QRect(QPoint(0, 0), pixmap.size());
  setGeometry(QRect(CenteredPosition(), pixmap.size()));
  // The mask is made only when no colour part equals kNoTransparentColor; otherwise any earlier
  // mask is removed.
  if (red != kNoTransparentColor && green != kNoTransparentColor && blue != kNoTransparentColor)
    setMask(BitmapToRegion(pixmap.toImage(), qRgb(red, green, blue)));
  else
    clearMask();
  update();
  return true;
}

bool CSplashScreenEx::SetBitmapFile(const QString& path, int red, int green, int blue) {
  return SetBitmap(QPixmap(path), red, green, blue);
}

void CSplashScreenEx::Show() {
  // This keeps the place chosen by SetBitmap and only puts the size back.
  if (!m_bitmap.isNull()) setGeometry(QRect(pos(), m_bitmap.size()));
  if (m_style & SPLASH_FADE_IN) {
    setWindowOpacity(0.0);
    show();
    // The animation is a child of this window and deletes itself when it stops.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  } else {
    show();
  }
  // A time-out of 0 leaves the window up until Hide or input.
  if (m_timeoutMs != 0) m_timer.start(m_timeoutMs);
}

void CSplashScreenEx::Hide() {
  // The timer, input and callers can all reach Hide. The flag makes only the first call start a
  // fade or close the window.
  if (m_hiding) return;
  m_hiding = true;
  m_timer.stop();
  if (m_style & SPLASH_FADE_OUT) {
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeOutMs);
    // The fade starts from the present opacity, so hiding during a fade-in does not jump to full
    // opacity first.
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // Closing at the end of the fade deletes the window through WA_DeleteOnClose.
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  } else {
    close();
  }
}

void CSplashScreenEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!m_bitmap.isNull()) painter.drawPixmap(0, 0, m_bitmap);
  if (m_text.isEmpty()) return;
  painter.setFont(m_textFont);
  painter.setPen(m_textColor);
  painter.drawText(m_textRect, static_cast<int>(m_textFormat) | Qt::TextSingleLine, m_text);
}

void CSplashScreenEx::mousePressEvent(QMouseEvent* event) {
  // The event is accepted so that it does not pass on to the parent once the splash closes.
  if (m_style & SPLASH_HIDE_ON_INPUT) {
    event->accept();
    Hide();
    return;
  }
  QWidget::mousePressEvent(event);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent* event) {
  if (m_style & SPLASH_HIDE_ON_INPUT) {
    event->accept();
    Hide();
    return;
  }
  QWidget::keyPressEvent(event);
}
