// The function objects through which the duplicate engine reaches the hasher, the owner look-up and the event log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ContentHash.h"

/** Makes the running hash of a hash type; null for an unknown type. */
using ContentHashFactory = std::function<std::unique_ptr<CContentHash>(HashType hashType)>;

/** The reads of the content comparison, named for the hook that watches them. */
enum class EContentStep {
  Open,    ///< a candidate file is opened (offset and length 0)
  Head,    ///< its first block (the whole file when it fits)
  Tail,    ///< its last block
  Middle,  ///< a chunk between the two
};

/** Called before each open and each read of a candidate file, on the thread that does it. */
using ContentReadHook = std::function<void(const std::string& path, EContentStep step, int64_t offset, int64_t length)>;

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
