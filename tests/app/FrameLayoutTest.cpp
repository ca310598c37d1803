// Where the main window opens when no placement was saved, on screens of the sizes users have.
#include <gtest/gtest.h>

#include <QRect>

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

}  // namespace
