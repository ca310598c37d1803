// What makes two files duplicates: equal names, sizes, contents, last-write times, and the hash used.
#pragma once

#include <cstdint>

/** The five match options of a project; nonzero means on. */
struct CFileMatchOptions {
  int32_t MatchFileNames = 1;  ///< names must be equal
  int32_t MatchFileSizes = 1;  ///< sizes must be equal
  int32_t MatchContents = 1;   ///< content hashes must be equal
  int32_t MatchLastMod = 0;    ///< last-write times must be equal
  int32_t MatchHashType = 0;   ///< 0 CRC32, 1 MD5, 2 Adler-32, 3 SHA-1

  /** The highest hash type there is. */
  static constexpr int32_t kLastHashType = 3;

  bool operator==(const CFileMatchOptions&) const = default;
};
