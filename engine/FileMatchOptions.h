// What makes two files duplicates: equal names, sizes, contents, last-write times, and the hash used.
#pragma once

#include <cstdint>

/** The five match options of a project; nonzero means on. */
struct CFileMatchOptions {
  int32_t MatchFileNames = 1;  ///< names must be equal
  int32_t MatchFileSizes = 1;  ///< sizes must be equal
  int32_t MatchContents = 1;   ///< content hashes must be equal
  int32_t MatchLastMod = 0;    ///< last-write times must be equal
  int32_t MatchHashType = 0;   ///< a HashType as the project file stores it

  bool operator==(const CFileMatchOptions&) const = default;
};
