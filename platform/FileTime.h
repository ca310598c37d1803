// File times as seconds since 1970 and their texts.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

/** Seconds since 1970 of a kernel time stamp (the fraction of a second is dropped). */
inline int64_t TimeFromTimespec(const struct timespec& ts) { return static_cast<int64_t>(ts.tv_sec); }

/** The last-write time of a path in seconds since 1970, or 0 when it cannot be read. */
int64_t GetLastWriteTime(const std::string& path);

/**
 * The local date and time of day as "YYYY-MM-DD HH:MM:SS"; "unknown" for a negative time or one the local
 * calendar cannot hold.
 */
std::string FormatFileTime(int64_t time);
