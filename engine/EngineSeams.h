// The function objects through which the duplicate engine reaches the hasher, the owner look-up and the event log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/** Hashes one file by hash type (0 CRC32, 1 MD5, 2 Adler-32, 3 SHA-1) into upper-case hex; nullopt when it
 *  cannot be read or the hash was cancelled. */
using ContentHashFn = std::function<std::optional<std::string>(const std::string& path, int hashType)>;

/** The owner account text of a file; nullopt when it cannot be found. */
using OwnerLookupFn = std::function<std::optional<std::string>(const std::string& path)>;

/** Severities of a scan event. */
inline constexpr int16_t kScanEventInfo = 0;
inline constexpr int16_t kScanEventWarning = 1;
inline constexpr int16_t kScanEventError = 2;

/** One entry for the scan event log. */
struct ScanEvent {
  std::string text;
  int16_t severity = kScanEventError;
  /** A Windows error code (see platform/SystemError.h). */
  int errorCode = 0;
  bool hasCode = false;
};

/** Receives the events of a scan (the scan thread adds them to the scan event log). */
using ScanEventSink = std::function<void(const ScanEvent&)>;
