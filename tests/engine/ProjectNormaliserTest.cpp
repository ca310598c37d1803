// The ranges an opened project is brought into: what stays, what moves, and where it moves to.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdint>
#include <limits>

#include "engine/ProjectNormaliser.h"
#include "engine/ProjectSettings.h"

namespace {

// A fixed clock, so that a time that cannot be fitted is expected back as exactly this value.
constexpr int64_t kNow = 1700000000;

TEST(ProjectNormaliser, RangeTimesKeepTheirTimeOfDayOnTheNearestDayOrBecomeNow) {
  // Times within the allowed days, down to the first second of EarliestDay, are expected back
  // unchanged.
  const int64_t inRange[] = {0, -5, 253402214400,
                             QDateTime(CProjectNormaliser::EarliestDay(), QTime(0, 0)).toSecsSinceEpoch()};
  for (const int64_t time : inRange) EXPECT_EQ(CProjectNormaliser::FitRangeTime(time, kNow), time) << time;

  // The int64 extremes are not moved to a day but replaced by kNow.
  for (const int64_t time : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
    EXPECT_EQ(CProjectNormaliser::FitRangeTime(time, kNow), kNow) << time;

  // Times beyond the range keep their time of day but land on the nearest allowed day, LatestDay
  // or EarliestDay.
  const std::pair<int64_t, QDate> moved[] = {{99999999999999, CProjectNormaliser::LatestDay()},
                                             {-99999999999999, CProjectNormaliser::EarliestDay()}};
  for (const auto& [time, day] : moved) {
    const QDateTime fitted = QDateTime::fromSecsSinceEpoch(CProjectNormaliser::FitRangeTime(time, kNow));
    EXPECT_EQ(fitted.date(), day) << time;
    EXPECT_EQ(fitted.time(), QDateTime::fromSecsSinceEpoch(time).time()) << time;
  }
}

TEST(ProjectNormaliser, OnlyAClassThatTakesALimitOrARangeHasItFitted) {
  struct Case {
    uint16_t sizeClass, dateClass;
    int32_t sizeKb;
    int64_t from;
    uint16_t wantSizeClass, wantDateClass;
    int32_t wantSizeKb;
    int64_t wantFrom;
  };
  const int64_t kNoDate = std::numeric_limits<int64_t>::max();
  // Size classes 4 and 5 and date classes 4 and 6 have their value fitted (-5 kB becomes 0,
  // kNoDate becomes kNow, and -5 s stays because it is in range). Class 2 leaves both values
  // alone. Size 6, date 7 and 65535 fall back to class 0 with their values untouched.
  const Case cases[] = {
      {5, 4, -5, kNoDate, 5, 4, 0, kNow},     {4, 6, -1, -5, 4, 6, 0, -5},      {2, 2, -5, kNoDate, 2, 2, -5, kNoDate},
      {6, 7, -5, kNoDate, 0, 0, -5, kNoDate}, {65535, 65535, 7, 3, 0, 0, 7, 3},
  };
  for (const Case& c : cases) {
    CProjectSettings settings;
    settings.Filter.SizeMatchType = c.sizeClass;
    settings.Filter.FileSizeKb = c.sizeKb;
    settings.Filter.DateMatchType = c.dateClass;
    settings.Filter.FromTime = c.from;
    // ToTime gets FromTime's value so that both ends of the range are checked against one
    // expectation.
    settings.Filter.ToTime = c.from;
    CProjectNormaliser::Normalise(settings, kNow);
    EXPECT_EQ(settings.Filter.SizeMatchType, c.wantSizeClass) << c.sizeClass;
    EXPECT_EQ(settings.Filter.FileSizeKb, c.wantSizeKb) << c.sizeClass;
    EXPECT_EQ(settings.Filter.DateMatchType, c.wantDateClass) << c.dateClass;
    EXPECT_EQ(settings.Filter.FromTime, c.wantFrom) << c.dateClass;
    EXPECT_EQ(settings.Filter.ToTime, c.wantFrom) << c.dateClass;
  }
}

TEST(ProjectNormaliser, SwitchesMasksAndFolderEntries) {
  CProjectSettings settings;
  // Switch values other than 0 and 1 are expected to become 1, while 0 stays 0.
  settings.Filter.SearchSubFolders = 7;
  settings.Filter.SkipZeroLengthFiles = -1;
  settings.Filter.MasksCaseSensitive = 0;
  // The stray byte is expected back as a three-byte sequence, and the x's are cut so that the four
  // leading bytes, that one character and the x's come to 4 + 1 + (kLongestMaskList - 5) =
  // kLongestMaskList.
  settings.Filter.SearchMask = "*.a;\xff" + std::string(40000, 'x');
  // An empty path is dropped but a blank one is kept, and a flag of 2 comes back as 1.
  settings.ScanPaths.Add("", 1);
  settings.ScanPaths.Add(" ", 0);
  settings.ScanPaths.Add("/a", 2);
  settings.ExcludedPaths.Add("", 0);
  CProjectNormaliser::Normalise(settings, kNow);
  EXPECT_EQ(settings.Filter.SearchSubFolders, 1);
  EXPECT_EQ(settings.Filter.SkipZeroLengthFiles, 1);
  EXPECT_EQ(settings.Filter.MasksCaseSensitive, 0);
  EXPECT_EQ(settings.Filter.SearchMask,
            "*.a;\xef\xbf\xbd" + std::string(CProjectNormaliser::kLongestMaskList - 5, 'x'));
  EXPECT_EQ(settings.ScanPaths.Paths(), (std::vector<std::string>{" ", "/a"}));
  EXPECT_EQ(settings.ScanPaths.Flags(), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(settings.ExcludedPaths.GetSize(), 0u);
}

}  // namespace
