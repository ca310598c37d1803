// A debugging log of the end of each scan: when its message is posted and when each window handles it.
#include "engine/ScanEndLog.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

bool IsScanEndLogOn() {
  static const bool on = [] {
    const char* value = std::getenv("GEMINOR_DEBUG_SCAN_END");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
  }();
  return on;
}

void LogScanEnd(std::string_view text) {
  if (!IsScanEndLogOn()) return;
  std::string line = "geminor: scan end: ";
  line += text;
  line += '\n';
  // One write per line keeps the lines of different threads whole.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}
