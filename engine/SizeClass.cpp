// The size classes of the filter: which file sizes each class accepts.
#include "engine/SizeClass.h"

bool SizeClassAccepts(uint16_t sizeClass, uint64_t sizeBytes, int32_t fileSizeKb) {
  // Rounds down: 102399 bytes is 99 KB and small; 102400 bytes is 100 KB and not.
  const uint64_t kb = sizeBytes / 1024;
  switch (sizeClass) {
    case SIZE_CLASS_SMALL: return kb < static_cast<uint64_t>(kSmallSizeLimitKb);
    case SIZE_CLASS_MEDIUM: return kb < static_cast<uint64_t>(kLargeSizeFromKb);
    case SIZE_CLASS_LARGE: return kb >= static_cast<uint64_t>(kLargeSizeFromKb);
    // A limit of zero or below accepts every size.
    case SIZE_CLASS_AT_LEAST: return fileSizeKb <= 0 || kb >= static_cast<uint64_t>(fileSizeKb);
    // A negative limit accepts none; a limit of 0 accepts files below 1024 bytes.
    case SIZE_CLASS_AT_MOST: return fileSizeKb >= 0 && kb <= static_cast<uint64_t>(fileSizeKb);
    default: return true;
  }
}
