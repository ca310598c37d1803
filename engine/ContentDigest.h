// The engine's own 128-bit content check of a found file, read from the file the scan saw.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/DupFileInfo.h"

/** A 128-bit digest of (part of) a file's content. */
struct ContentDigestValue {
  uint64_t low = 0;
  uint64_t high = 0;
  bool operator==(const ContentDigestValue&) const = default;
  auto operator<=>(const ContentDigestValue&) const = default;
};

/** Computes xxHash 128-bit digests of files, in reads of 256 KiB. */
class CContentDigest {
 public:
  /** Reads are this large (the first-block check reads one block of this size at most). */
  static constexpr int64_t kBlockSize = 256 * 1024;

  /**
   * The digest of the first `limit` bytes of the record's file (the whole file when `limit` is not below its
   * size). nullopt when the file cannot be opened or read, is not a regular file, is no longer the file the
   * scan saw (identity or size changed), or when `cancel` is set. `pauseGate` is called between reads.
   */
  static std::optional<ContentDigestValue> Compute(const CDupFileInfo& record, int64_t limit,
                                                   const std::atomic<bool>* cancel,
                                                   const std::function<void()>& pauseGate);
};
