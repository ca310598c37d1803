#include "platform/FileTime.h"

#include <sys/stat.h>

namespace {

bool LocalTime(int64_t time, struct tm& out) {
  if (time < 0) return false;
  const time_t t = static_cast<time_t>(time);
  if (static_cast<int64_t>(t) != time) return false;
  return localtime_r(&t, &out) != nullptr && out.tm_year + 1900 <= 9999;
}

std::string Strftime(const char* format, const struct tm& tm) {
  char buffer[128];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

bool SameDay(const struct tm& a, const struct tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

}  // namespace

int64_t GetLastWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return TimeFromTimespec(st.st_mtim);
}

std::string FormatFileTime(int64_t time, bool withTime) {
  struct tm tm {};
  if (!LocalTime(time, tm)) return "unknown";
  return Strftime(withTime ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d", tm);
}

std::string FormatRelativeDateTime(int64_t time, int64_t now) {
  static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  struct tm tm {}, today {}, yesterday {};
  if (!LocalTime(time, tm) || !LocalTime(now, today) || !LocalTime(now - 86400, yesterday)) return "unknown";
  std::string text;
  if (SameDay(tm, today))
    text = "Today, ";
  else if (SameDay(tm, yesterday))
    text = "Yesterday, ";
  else
    text = std::string(kWeekdays[tm.tm_wday]) + ", ";
  text += std::string(kMonths[tm.tm_mon]) + Strftime(" %d, %Y, ", tm);
  std::string clock = Strftime("%I:%M:%S ", tm) + (tm.tm_hour < 12 ? "AM" : "PM");
  if (clock.front() == '0') clock.erase(clock.begin());
  return text + clock;
}
