// Reads the depth of the bars off a picture of a bar chart: the top and side faces drawn beside them in 3-D.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

/**
 * What a picture of a bar chart of one category shows about its bars: each bar's front is found as the pixels of
 * its colour, and the pixels just above its top and just right of its right edge are looked at. A face is there when
 * such a pixel is a shade of the bar's colour: its hue, lighter above the bar (the top face) and darker beside it
 * (the side face). In a flat chart both pixels show the background or a grid line.
 */
struct BarFaces {
  /** Finds the faces of the bars of `first` (the left bar) and `last` (the right bar) in `picture`. */
  BarFaces(const QImage& picture, const QColor& first, const QColor& last);

  QRect firstFront;       ///< the front of the left bar (empty when the picture shows none)
  QRect lastFront;        ///< the front of the right bar
  bool firstTop = false;  ///< a lighter face above the left bar
  bool lastTop = false;   ///< a lighter face above the right bar
  bool lastSide = false;  ///< a darker face right of the right bar
};
