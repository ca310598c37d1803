/*
 * Checks that FormatFileTime writes local time under the zone named in TZ, with the time of day
 * even at midnight, and "unknown" for times it cannot show. It also checks that GetLastWriteTime
 * gives whole seconds since 1970 in summer and winter alike, and 0 for a missing file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileTime.h"
#include "tests/support/TempDir.h"

namespace {

// tzset makes the C library read TZ again; without it the zone set earlier could stay in use.
void UseTimeZone(const char* zone) {
  setenv("TZ", zone, 1);
  tzset();
}

TEST(FormatFileTime, LocalDateAndTimeOfDay) {
  UseTimeZone("Asia/Shanghai");
  EXPECT_EQ(FormatFileTime(0), "1970-01-01 08:00:00");
  UseTimeZone("UTC");
  EXPECT_EQ(FormatFileTime(1124744703), "2005-08-22 21:05:03");
}

TEST(FormatFileTime, MidnightStillShowsTheTime) {
  UseTimeZone("UTC");
  EXPECT_EQ(FormatFileTime(1124668800), "2005-08-22 00:00:00");
}

TEST(FormatFileTime, TimesThatCannotBeShownAreUnknown) {
  UseTimeZone("UTC");
  EXPECT_EQ(FormatFileTime(-1), "unknown");
  EXPECT_EQ(FormatFileTime(std::numeric_limits<int64_t>::max()), "unknown");
}

TEST(FileTimes, AreTrueSecondsSince1970WhateverTheSeason) {
  UseTimeZone("Europe/Berlin");
  TempDir dir;
  const std::string path = dir.WriteFile("f", "x");
  for (const int64_t stamp : {int64_t{1105790400}, int64_t{1121428800}}) {  // January and July 2005
    // Nanoseconds of 999999999 show that the fraction is cut off, not rounded up to the next
    // second.
    const struct timespec times[2] = {{static_cast<time_t>(stamp), 999999999}, {static_cast<time_t>(stamp), 999999999}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(GetLastWriteTime(path), stamp);
  }
  EXPECT_EQ(GetLastWriteTime(dir / "missing"), 0);
}

}  // namespace
