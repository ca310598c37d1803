// The start-up splash: a shaped picture window that closes itself after a time or on input.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QImage;

/**
 * A frameless, topmost picture window. Pixels of one chosen colour are cut away so the window
 * takes the shape of the rest; an optional text is drawn over the picture. It closes after its
 * time-out, on Hide, or (with SPLASH_HIDE_ON_INPUT) on a key or mouse press aimed at it, and then
 * deletes itself: owners keep only a QPointer.
 */
class CSplashScreenEx : public QWidget {
  Q_OBJECT

 public:
  enum Style : uint32_t {
    SPLASH_FADE_IN = 0x01,
    SPLASH_FADE_OUT = 0x02,
    SPLASH_DROP_SHADOW = 0x04,
    SPLASH_CENTER_SCREEN = 0x08,
    SPLASH_CENTER_PARENT = 0x10,
    SPLASH_HIDE_ON_INPUT = 0x20,
  };
  /** A colour part of this value in SetBitmap means "no transparent colour". */
  static constexpr int kNoTransparentColor = 0xFFFF;
  static constexpr int kFadeInMs = 500;
  static constexpr int kFadeOutMs = 200;

  CSplashScreenEx();

  /** Sets the owner window, text, time-out (0 = none) and style; the window stays hidden. */
  bool Create(QWidget* parent, const QString& text, int timeoutMs, uint32_t style);
  /** Takes the picture, sizes and places the window by the centring flags and, unless a colour
   *  part is kNoTransparentColor, cuts the pixels of RGB(red, green, blue) away. False (and no
   *  picture) for a null pixmap. */
  bool SetBitmap(const QPixmap& pixmap, int red, int green, int blue);
  /** SetBitmap with a picture file (or a ":/" resource path). */
  bool SetBitmapFile(const QString& path, int red, int green, int blue);
  /** Shows the window (fading in with SPLASH_FADE_IN) and starts the time-out. */
  void Show();
  /** Hides (fading out with SPLASH_FADE_OUT) and closes the window, which deletes the object. */
  void Hide();

  /** The shape of `image` without the pixels of `transparent`: one rectangle per run of other
   *  pixels in each row. */
  static QRegion BitmapToRegion(const QImage& image, QRgb transparent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPoint CenteredPosition() const;

  QPixmap m_bitmap;
  QFont m_textFont;
  uint32_t m_style = 0;
  int m_timeoutMs = 2000;
  QString m_text;
  QRect m_textRect;
  Qt::Alignment m_textFormat = Qt::AlignCenter;
  QColor m_textColor = Qt::black;
  QTimer m_timer;
  bool m_hiding = false;
};
