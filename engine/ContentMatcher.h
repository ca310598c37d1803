// Splits files of one size into classes of proven equal content.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/EngineSeams.h"

/**
 * Sorts records that share their size into classes of equal content. A first-block check leaves out files
 * that differ early; the rest are hashed by the user's hash type (once each, cached in the record); a match
 * by a 32-bit checksum (CRC32, Adler-32) is confirmed by the engine's 128-bit digest of the whole content.
 * A file that cannot be read (vanished, unreadable, changed since the walk) or whose hash was cancelled is
 * left out and never joins a class.
 */
class CContentMatcher {
 public:
  /** The first-block check reads this many bytes of each file at most. */
  static constexpr int64_t kFirstBlockSize = 64 * 1024;

  CContentMatcher(ContentHashFn hasher, int hashType, const std::atomic<bool>* cancel,
                  std::function<void()> pauseGate);

  /**
   * The classes of two or more records of equal content, as indices into `records` (all of one size and of
   * distinct files): each class in input order, the classes ordered by their first member.
   */
  std::vector<std::vector<size_t>> Classify(std::vector<CDupFileInfo>& records);

  /** True unless the hash type is a cryptographic digest (1 MD5, 3 SHA-1): the 32-bit checksums (0 CRC32,
   *  2 Adler-32) and any unknown type have their equality confirmed before grouping. */
  static bool NeedsConfirmation(int hashType) { return hashType != 1 && hashType != 3; }

 private:
  using Classes = std::vector<std::vector<size_t>>;
  template <typename KeyOf>
  static Classes Split(const Classes& classes, KeyOf keyOf);
  bool IsCancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

  ContentHashFn m_hasher;
  int m_hashType;
  const std::atomic<bool>* m_cancel;
  std::function<void()> m_pauseGate;
};
