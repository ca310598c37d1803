/*
 * Reads a path's last-write time with stat and turns seconds since 1970 into local date text.
 */
#include "platform/FileTime.h"

#include <sys/stat.h>

namespace {

bool LocalTime(int64_t time, struct tm& out) {
  if (time < 0) return false;
  const time_t t = static_cast<time_t>(time);
  // Refuses a value that changes on conversion, as on a narrower time_t.
  if (static_cast<int64_t>(t) != time) return false;
  // Years past 9999 would make the text longer than its four-digit form.
  return localtime_r(&t, &out) != nullptr && out.tm_year + 1900 <= 9999;
}

std::string Strftime(const char* format, const struct tm& tm) {
  char buffer[128];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

}  // namespace

int64_t GetLastWriteTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return TimeFromTimespec(st.st_mtim);
}

std::string FormatFileTime(int64_t time) {
  struct tm tm {};
  if (!LocalTime(time, tm)) return "unknown";
  return Strftime("%Y-%m-%d %H:%M:%S", tm);
}
