// A debugging log of the end of each scan: when its message is posted and when each window handles it.
#pragma once

#include <string_view>

/** True when the environment variable GEMINOR_DEBUG_SCAN_END is set to a value other than "0" (read once). */
bool IsScanEndLogOn();

/** Writes "geminor: scan end: <text>" as one line to standard error while the log is on; any thread. */
void LogScanEnd(std::string_view text);
