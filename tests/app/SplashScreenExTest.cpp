// The splash window: its shape from the picture, placement, time-out and closing on input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <vector>

#include "app/SplashScreenEx.h"
#include "tests/support/EventPump.h"

namespace {

// Magenta is the colour passed as 255, 0, 255 to SetBitmap, so it marks the transparent parts;
// blue is solid.
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kBlue = qRgb(0, 0, 255);

// Builds an RGB32 image pixel by pixel; every row must hold at least width entries.
QImage Image(int width, const std::vector<std::vector<QRgb>>& rows) {
  QImage image(width, static_cast<int>(rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, rows[y][x]);
  return image;
}

// All blue except the top-left pixel, so with transparency on, point (0, 0) falls outside the
// mask.
QPixmap Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kBlue);
  image.setPixel(0, 0, kMagenta);
  return QPixmap::fromImage(image);
}

// Creates a splash with no parent and no text, with magenta transparent, and shows it; the
// returned QPointer becomes null once the splash deletes itself.
QPointer<CSplashScreenEx> ShowSplash(int timeoutMs, uint32_t style, const QPixmap& picture = Picture(40, 20)) {
  auto* splash = new CSplashScreenEx;
  EXPECT_TRUE(splash->Create(nullptr, QString(), timeoutMs, style));
  splash->SetBitmap(picture, 255, 0, 255);
  splash->Show();
  return splash;
}

// Sends only a press, without a release, at (5, 5).
void Press(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

}  // namespace

// The region must equal the union of the solid pixels; example: blue, magenta, blue, blue, magenta
// gives 1x1 at (0, 0) plus 2x1 at (2, 0), and an all-magenta row gives an empty region.
TEST(SplashScreenExTest, RegionFromPicture) {
  struct Case {
    const char* name;
    QImage image;
    std::vector<QRect> rects;
  };
  const Case cases[] = {
      {"transparent ends", Image(4, {{kMagenta, kBlue, kBlue, kMagenta}}), {QRect(1, 0, 2, 1)}},
      {"last pixel alone", Image(3, {{kMagenta, kMagenta, kBlue}}), {QRect(2, 0, 1, 1)}},
      {"all transparent", Image(2, {{kMagenta, kMagenta}}), {}},
      {"two runs in a row", Image(5, {{kBlue, kMagenta, kBlue, kBlue, kMagenta}}), {QRect(0, 0, 1, 1), QRect(2, 0, 2, 1)}},
      {"rows", Image(2, {{kBlue, kMagenta}, {kMagenta, kBlue}}), {QRect(0, 0, 1, 1), QRect(1, 1, 1, 1)}},
  };
  for (const Case& c : cases) {
    QRegion expected;
    for (const QRect& rect : c.rects) expected += rect;
    EXPECT_EQ(CSplashScreenEx::BitmapToRegion(c.image, kMagenta), expected) << c.name;
  }
}

// With magenta transparent, the mask drops (0, 0) and keeps (1, 0); kNoTransparentColor switches
// cutting off and leaves the mask empty. The splash is never shown, so it is deleted by hand.
TEST(SplashScreenExTest, TransparentColourCutsThePictureUnlessSwitchedOff) {
  CSplashScreenEx* splash = new CSplashScreenEx;
  splash->Create(nullptr, QString(), 0, 0);
  ASSERT_TRUE(splash->SetBitmap(Picture(4, 2), 255, 0, 255));
  EXPECT_FALSE(splash->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(splash->mask().contains(QPoint(1, 0)));
  ASSERT_TRUE(splash->SetBitmap(Picture(4, 2), CSplashScreenEx::kNoTransparentColor, 0, 255));
  EXPECT_TRUE(splash->mask().isEmpty());
  delete splash;
}

// A 100 ms time-out ends in the splash closing and deleting itself.
TEST(SplashScreenExTest, ClosesAndDeletesItselfAfterItsTime) {
  QPointer<CSplashScreenEx> splash = ShowSplash(100, CSplashScreenEx::SPLASH_CENTER_SCREEN);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(PumpUntil([&splash] { return splash.isNull(); }));
}

// With fading in and out and a 50 ms time-out, the splash still ends deleted.
TEST(SplashScreenExTest, FadingOutEndsTheSame) {
  QPointer<CSplashScreenEx> splash =
      ShowSplash(50, CSplashScreenEx::SPLASH_FADE_IN | CSplashScreenEx::SPLASH_FADE_OUT);
  EXPECT_TRUE(PumpUntil([&splash] { return splash.isNull(); }));
}

// A time-out of 0 sets no end: after 300 ms it is still shown, and only the press, with
// SPLASH_HIDE_ON_INPUT, makes it delete itself.
TEST(SplashScreenExTest, WithoutTimeOutItStaysUntilAPress) {
  QPointer<CSplashScreenEx> splash = ShowSplash(0, CSplashScreenEx::SPLASH_HIDE_ON_INPUT);
  PumpFor(300);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  Press(splash);
  EXPECT_TRUE(PumpUntil([&splash] { return splash.isNull(); }));
}

// Without SPLASH_HIDE_ON_INPUT the press changes nothing; Hide() also ends in self-deletion.
TEST(SplashScreenExTest, PressIsIgnoredWithoutHideOnInput) {
  QPointer<CSplashScreenEx> splash = ShowSplash(0, 0);
  Press(splash);
  PumpFor(50);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->isVisible());
  splash->Hide();
  EXPECT_TRUE(PumpUntil([&splash] { return splash.isNull(); }));
}

TEST(SplashScreenExTest, CentredOnTheScreen) {
  QPointer<CSplashScreenEx> splash = ShowSplash(0, CSplashScreenEx::SPLASH_CENTER_SCREEN, Picture(41, 21));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Integer division drops the half pixel; example: on a 1920x1080 screen at the origin a 41x21
  // picture goes to (939, 529).
  EXPECT_EQ(splash->pos(), QPoint(screen.x() + (screen.width() - 41) / 2, screen.y() + (screen.height() - 21) / 2));
  EXPECT_EQ(splash->size(), QSize(41, 21));
  splash->Hide();
  PumpUntil([&splash] { return splash.isNull(); });
}

TEST(SplashScreenExTest, MissingPictureStillShows) {
  auto* splash = new CSplashScreenEx;
  QPointer<CSplashScreenEx> guard(splash);
  splash->Create(nullptr, "Geminor", 100, CSplashScreenEx::SPLASH_CENTER_SCREEN);
  // A missing picture file makes SetBitmapFile return false, yet the splash shows with an empty
  // mask and still deletes itself after its 100 ms.
  EXPECT_FALSE(splash->SetBitmapFile("/nonexistent/splash.png", 255, 0, 255));
  splash->Show();
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->mask().isEmpty());
  EXPECT_TRUE(PumpUntil([&guard] { return guard.isNull(); }));
}
