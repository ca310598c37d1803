// Sort and heading keys of the report rows, computed once per population from raw values.
#pragma once

#include <cstdint>
#include <vector>

#include "results/DupFileRecord.h"

/**
 * Turns one column of the rows into 64-bit keys whose order is the column's order: sizes, sizes on
 * disk, times and marks give their raw values; texts give their rank among the rows' texts (byte order,
 * case-sensitive), so that the sort itself only compares numbers.
 */
class CResultSortKeys {
 public:
  /**
   * The keys of `column` for the records listed in `rows`, indexed by record; other entries are 0. With
   * `forHeadings` the name column is keyed by the lower-cased name, as its headings show it.
   */
  static std::vector<int64_t> Compute(const std::vector<CDupFileRecord>& records, const std::vector<uint32_t>& rows,
                                      int column, bool forHeadings);
};
