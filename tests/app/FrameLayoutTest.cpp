// Where the main window opens when no placement was saved, on screens of the sizes users have.
#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <QSize>

#include "app/FrameLayout.h"

namespace {

struct PlacementCase {
  const char* screen;
  QRect available;
  QRect expected;
};

TEST(FrameLayoutTest, AFirstWindowTakesMostOfTheFreeAreaCentredAndAllOfASmallScreen) {
  const PlacementCase cases[] = {
      {"1366x768", {0, 0, 1366, 768}, {34, 34, 1297, 700}},
      {"1366x768 with a panel at the top", {0, 27, 1366, 741}, {34, 48, 1297, 700}},
      {"1920x1080", {0, 0, 1920, 1080}, {48, 54, 1824, 972}},
      {"3840x2160", {0, 0, 3840, 2160}, {96, 108, 3648, 1944}},
      {"1024x768 right of another screen", {1920, 0, 1024, 768}, {1932, 34, 1000, 700}},
      {"800x600: all of it", {0, 0, 800, 600}, {0, 0, 800, 600}},
      {"640x480 with a panel at the bottom: all of it", {0, 0, 640, 452}, {0, 0, 640, 452}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.screen);
    const QRect placed = CFrameLayout::FirstPlacement(c.available);
    EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_TRUE(c.available.contains(placed));
  }
}

struct ClientCase {
  const char* screen;
  QRect available;
  QMargins frame;
  QSize minimum;
  QRect expected;
};

// The window manager's title bar and borders are the frame's: the client area gets what is left of the first
// placement, and a window that cannot be as small as that keeps its title bar on the screen.
TEST(FrameLayoutTest, AFirstWindowsFrameWithItsTitleBarLiesInTheFreeArea) {
  const QMargins titleBar(1, 18, 1, 5);
  const ClientCase cases[] = {
      {"1024x600", {0, 0, 1024, 600}, titleBar, {662, 558}, {13, 18, 998, 577}},
      {"1024x600 with a panel at the top", {0, 27, 1024, 573}, titleBar, {662, 500}, {13, 45, 998, 550}},
      {"1024x600 with a panel at the bottom", {0, 0, 1024, 573}, titleBar, {662, 500}, {13, 18, 998, 550}},
      {"1024x600, the window no lower than 591", {0, 0, 1024, 600}, titleBar, {662, 591}, {13, 18, 998, 591}},
      {"800x600 right of another screen", {1366, 0, 800, 600}, titleBar, {662, 558}, {1367, 18, 798, 577}},
      {"1366x768", {0, 0, 1366, 768}, titleBar, {662, 558}, {35, 52, 1295, 677}},
      {"1920x1080 without a frame", {0, 0, 1920, 1080}, QMargins(), {662, 558}, {48, 54, 1824, 972}},
      {"a window wider than the screen", {0, 0, 640, 480}, titleBar, {700, 400}, {1, 18, 700, 457}},
  };
  for (const ClientCase& c : cases) {
    SCOPED_TRACE(c.screen);
    const QRect client = CFrameLayout::FirstClientGeometry(c.available, c.frame, c.minimum);
    EXPECT_EQ(client, c.expected) << client.x() << "," << client.y() << " " << client.width() << "x" << client.height();
    const QRect frame = client.marginsAdded(c.frame);
    EXPECT_TRUE(c.available.contains(frame.topLeft()));
    if (c.available.size().expandedTo(c.minimum.grownBy(c.frame)) == c.available.size()) {
      EXPECT_TRUE(c.available.contains(frame))
          << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
  }
}

}  // namespace
