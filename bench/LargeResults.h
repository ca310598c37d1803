// The large duplicate lists the results benchmarks share.
#pragma once

#include <cstdint>

class CDupList;

/** Groups of the shared list: 500,000 pairs, 1,000,000 files. */
inline constexpr int64_t kLargeGroups = 500000;

/**
 * A list of kLargeGroups pairs with varied names, folders (5,000), sizes and times, built once and kept
 * for the run. The files do not exist.
 */
const CDupList& LargeList();

/**
 * Fills `list` with `groups` pairs the way a content scan leaves them: camera-style names, folders shared
 * by many files, sizes, times, identities and a 32-digit content hash each.
 */
void FillScannedLikeList(CDupList& list, int64_t groups);
