// Sort and heading keys of the report rows, computed from raw values in passes over flat arrays.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "results/DupFileRecord.h"

/**
 * Turns one column of the records into 64-bit keys whose order is the column's order: sizes, sizes on
 * disk, times and marks give their raw values (order kept in unsigned form); texts give their rank among
 * the records' texts (byte order, case-sensitive), so that the sort itself only compares numbers. Texts
 * that records share (folders, owners) and texts of one extension (types) are ranked once each.
 */
class CResultSortKeys {
 public:
  /**
   * The key of `column` for every record, indexed like `records`. With `forHeadings` the name column is
   * keyed by the lower-cased name, as its headings show it.
   */
  static std::vector<uint64_t> Compute(const std::vector<CDupFileRecord>& records, int column, bool forHeadings);
  /** True when the keys of `column` change only when the records do (marks change by hand). */
  static bool IsLasting(int column);
  /**
   * The rank of every text among `texts` (0 for the first in byte order; equal texts share a rank). With
   * `foldAscii` ASCII letters compare as lower case.
   */
  static std::vector<uint32_t> RankTexts(const std::vector<std::string_view>& texts, bool foldAscii);
};
