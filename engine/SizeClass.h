// The size classes of the filter: which file sizes each class accepts.
#pragma once

#include <cstdint>

/** Values of `SizeMatchType`. */
enum ESizeClass : uint16_t {
  SIZE_CLASS_ANY = 0,       ///< every size
  SIZE_CLASS_SMALL = 1,     ///< below 100 KB
  SIZE_CLASS_MEDIUM = 2,    ///< below 1 MB
  SIZE_CLASS_LARGE = 3,     ///< 1 MB and above
  SIZE_CLASS_AT_LEAST = 4,  ///< at least `FileSizeKb`
  SIZE_CLASS_AT_MOST = 5,   ///< at most `FileSizeKb`
};

/** The first size in KB that is no longer small. */
inline constexpr int64_t kSmallSizeLimitKb = 100;
/** The first size in KB that counts as large (1 MB). */
inline constexpr int64_t kLargeSizeFromKb = 1024;

/**
 * True when a file of `sizeBytes` belongs to `sizeClass`. Sizes compare in whole KB (the bytes
 * divided by 1024, rounded down); `fileSizeKb` is the limit of the two classes that take one.
 * An unknown class accepts every size.
 */
bool SizeClassAccepts(uint16_t sizeClass, uint64_t sizeBytes, int32_t fileSizeKb);
