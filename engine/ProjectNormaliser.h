// The values a project may hold, and the step that brings a hand-edited project into them when it is opened.
#pragma once

#include <QDate>
#include <QtGlobal>
#include <cstdint>
#include <ctime>

class CProjectSettings;

/**
 * The ranges of the project's values that the window can show and edit. The panes take their limits from here,
 * and every opened project is brought into them, so the window and a run without one scan the same values and
 * showing a project in the panes and writing it back changes nothing.
 */
class CProjectNormaliser {
 public:
  /** The longest mask list, in UTF-16 units: what a one-line edit field holds. */
  static constexpr qsizetype kLongestMaskList = 32767;

  /** The earliest day a date of the filter's range can fall on. */
  static QDate EarliestDay() { return QDate(1752, 9, 14); }
  /** The latest day a date of the filter's range can fall on. */
  static QDate LatestDay() { return QDate(9999, 12, 31); }

  /**
   * Brings `settings` into the ranges, as the panes would on showing and storing it: empty folder entries
   * dropped and flags made 0 or 1; switches made 0 or 1; the mask list made valid UTF-8 and cut to the longest
   * list; an unknown size or date class made "any"; the limit of a size class that takes one made at least 0;
   * the range of a date class that takes one kept to the days above, a time without a local date at all taken
   * as `now`.
   */
  static void Normalise(CProjectSettings& settings, std::time_t now);

  /** A time of a stored range as the range can hold it: a day outside the days above moves to the nearest of
   *  them at the same local time of day; a time that has no local date becomes `now`. */
  static int64_t FitRangeTime(int64_t time, int64_t now);
};
