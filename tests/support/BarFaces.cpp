// Reads the depth of the bars off a picture of a bar chart: the top and side faces drawn beside them in 3-D.
#include "tests/support/BarFaces.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// How far from a bar's edge its faces are looked for, in the picture's pixels: past the bar's outline and a
// smoothed edge, well within a face.
constexpr int kProbeDistance = 3;
// How close a pixel's channels are to a bar's colour to count as its front, which is filled with that very colour:
// the smoothed outlines of the faces around it, blends of their colours, stay further off.
constexpr int kColourTolerance = 8;

bool IsColour(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) < kColourTolerance &&
         std::abs(qGreen(pixel) - colour.green()) < kColourTolerance &&
         std::abs(qBlue(pixel) - colour.blue()) < kColourTolerance;
}

// The bar is the wide block of its colour; the legend's small square of that colour is left out by taking only
// the rows that hold at least half as many pixels of it as the fullest row.
QRect FrontOf(const QImage& picture, const QColor& colour) {
  std::vector<std::pair<QRect, int>> rows;  // each row's pixels of the colour: their extent and their number
  int fullest = 0;
  for (int y = 0; y < picture.height(); ++y) {
    QRect extent;
    int count = 0;
    for (int x = 0; x < picture.width(); ++x)
      if (IsColour(picture.pixel(x, y), colour)) {
        extent |= QRect(x, y, 1, 1);
        ++count;
      }
    rows.emplace_back(extent, count);
    fullest = std::max(fullest, count);
  }
  QRect front;
  for (const auto& [extent, count] : rows)
    if (count > 0 && 2 * count >= fullest) front |= extent;
  return front;
}

bool IsShadeOf(const QImage& picture, const QPoint& at, const QColor& front, bool lighter) {
  if (!picture.rect().contains(at)) return false;
  const QColor pixel = QColor::fromRgb(picture.pixel(at)).toHsl();
  const QColor bar = front.toHsl();
  if (pixel.hslSaturationF() < 0.3f) return false;
  const int hueGap = std::abs(pixel.hslHue() - bar.hslHue()) % 360;
  if (std::min(hueGap, 360 - hueGap) > 12) return false;
  return lighter ? pixel.lightnessF() > bar.lightnessF() + 0.05f : pixel.lightnessF() < bar.lightnessF() - 0.05f;
}

}  // namespace

BarFaces::BarFaces(const QImage& picture, const QColor& first, const QColor& last)
    : firstFront(FrontOf(picture, first)), lastFront(FrontOf(picture, last)) {
  const auto above = [](const QRect& front) { return QPoint(front.center().x(), front.top() - kProbeDistance); };
  if (!firstFront.isEmpty()) firstTop = IsShadeOf(picture, above(firstFront), first, true);
  if (!lastFront.isEmpty()) {
    lastTop = IsShadeOf(picture, above(lastFront), last, true);
    lastSide = IsShadeOf(picture, QPoint(lastFront.right() + kProbeDistance, lastFront.center().y()), last, false);
  }
}
