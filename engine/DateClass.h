// The date classes of the filter: which file time each class tests and how far back it reaches.
#pragma once

#include <cstdint>

/** Values of `DateMatchType`. */
enum EDateClass : uint16_t {
  DATE_CLASS_ANY = 0,         ///< every file
  DATE_CLASS_LAST_WEEK = 1,   ///< written in the last 7 days
  DATE_CLASS_LAST_MONTH = 2,  ///< written in the last 30 days
  DATE_CLASS_LAST_YEAR = 3,   ///< written in the last 365 days
  DATE_CLASS_WRITTEN = 4,     ///< last write within the stored range
  DATE_CLASS_CREATED = 5,     ///< creation within the stored range
  DATE_CLASS_ACCESSED = 6,    ///< last access within the stored range
};

/** The file time a date class looks at. */
enum class EFileTimeKind { None, LastWrite, Creation, LastAccess };

/** Which time a class tests; an unknown class tests the last write against the stored range. */
EFileTimeKind DateClassTime(uint16_t dateClass);

/** Whole days back from now of the classes 1 to 3; 0 for a class with a stored range. */
int DateClassDaysBack(uint16_t dateClass);

inline constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
