// The screens the offscreen platform shows to the tests: its usual one first, then screens of the sizes users have.
#include "tests/support/TestScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace test_screens {

const std::vector<QSize>& Sizes() {
  static const std::vector<QSize> sizes{{800, 600}, {1366, 768}, {1920, 1080}, {3840, 2160}};
  return sizes;
}

QSize NetbookSize() { return {1024, 600}; }

// Each screen sits at y 0, at an x equal to the summed widths of the screens before it, so none
// overlap: 800, 1366, 1920, 3840 and then the netbook's 1024 start at x 0, 800, 2166, 4086 and
// 7926. Each is named screen<width>x<height>, e.g. screen1024x600.
std::string PlatformConfiguration() {
  std::vector<QSize> shown = Sizes();
  shown.push_back(NetbookSize());
  std::string screens;
  int left = 0;
  for (const QSize& size : shown) {
    if (!screens.empty()) screens += ",";
    screens += "{\"name\": \"screen" + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
               "\", \"x\": " + std::to_string(left) + ", \"y\": 0, \"width\": " + std::to_string(size.width()) +
               ", \"height\": " + std::to_string(size.height()) + ", \"logicalDpi\": 96, \"dpr\": 1}";
    left += size.width();
  }
  return "{\"screens\": [" + screens + "]}";
}

// Compares the whole geometry's size exactly and returns the first screen that matches.
QScreen* ScreenOfSize(const QSize& size) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().size() == size) return screen;
  return nullptr;
}

}  // namespace test_screens
