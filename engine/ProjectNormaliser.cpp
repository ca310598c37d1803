// The values a project may hold, and the step that brings a hand-edited project into them when it is opened.
#include "engine/ProjectNormaliser.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <string>

#include "engine/DateClass.h"
#include "engine/ProjectSettings.h"
#include "engine/SizeClass.h"

namespace {

void NormaliseList(CPathList& list) {
  CPathList kept;
  for (size_t i = 0; i < list.GetSize(); ++i)
    if (!list.Paths()[i].empty()) kept.Add(list.Paths()[i], list.Flags()[i] != 0 ? 1 : 0);
  list = std::move(kept);
}

void NormaliseSwitch(int32_t& value) { value = value != 0 ? 1 : 0; }

}  // namespace

int64_t CProjectNormaliser::FitRangeTime(int64_t time, int64_t now) {
  const QDateTime held = QDateTime::fromSecsSinceEpoch(time);
  if (!held.isValid()) return now;
  const QDate day = std::clamp(held.date(), EarliestDay(), LatestDay());
  if (day == held.date()) return time;
  // A local time of day that the nearest day skips (a clock change) leaves the time as it was.
  const QDateTime moved(day, held.time());
  return moved.isValid() ? moved.toSecsSinceEpoch() : time;
}

void CProjectNormaliser::Normalise(CProjectSettings& settings, std::time_t now) {
  NormaliseList(settings.ScanPaths);
  NormaliseList(settings.ExcludedPaths);

  CFilterCriteria& filter = settings.Filter;
  for (int32_t* value : {&filter.MasksCaseSensitive, &filter.SearchSystemFolders, &filter.SearchHiddenFilesFolders,
                         &filter.SearchSubFolders, &filter.SkipZeroLengthFiles})
    NormaliseSwitch(*value);
  filter.SearchMask = QString::fromStdString(filter.SearchMask).left(kLongestMaskList).toStdString();

  // The limit of any other class is kept as stored: it is not in use, and the panes leave it alone.
  if (filter.SizeMatchType > SIZE_CLASS_AT_MOST) filter.SizeMatchType = SIZE_CLASS_ANY;
  if (filter.SizeMatchType == SIZE_CLASS_AT_LEAST || filter.SizeMatchType == SIZE_CLASS_AT_MOST)
    filter.FileSizeKb = std::max(filter.FileSizeKb, 0);

  if (filter.DateMatchType > DATE_CLASS_ACCESSED) filter.DateMatchType = DATE_CLASS_ANY;
  if (filter.DateMatchType >= DATE_CLASS_WRITTEN) {
    filter.FromTime = FitRangeTime(filter.FromTime, static_cast<int64_t>(now));
    filter.ToTime = FitRangeTime(filter.ToTime, static_cast<int64_t>(now));
  }
}
