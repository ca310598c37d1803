// Widths for the columns of a report sized to its texts, in the room the view has.
#include "results/ColumnWidthFit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

/** How much a column can give before it is at its least width. */
int Giveable(const ColumnWidthNeed& need) { return std::max(0, need.content - std::max(0, need.least)); }

}  // namespace

std::vector<int> FitColumnWidths(const std::vector<ColumnWidthNeed>& needs, int room, bool lastRankYields) {
  std::vector<int> widths;
  int64_t excess = -static_cast<int64_t>(room);
  int lastRank = 0;
  for (const ColumnWidthNeed& need : needs) {
    widths.push_back(need.content);
    excess += need.content;
    lastRank = std::max(lastRank, need.yieldRank);
  }
  for (int rank = 0; rank <= lastRank && excess > 0; ++rank) {
    if (rank == lastRank && !lastRankYields) break;
    int64_t giveable = 0;
    for (const ColumnWidthNeed& need : needs)
      if (need.yieldRank == rank) giveable += Giveable(need);
    if (giveable == 0) continue;
    const int64_t taken = std::min(excess, giveable);
    // Each column gives its share, rounded down; what rounding left over comes from the first columns that still
    // have something to give, so that the columns fill the room exactly.
    int64_t given = 0;
    for (size_t i = 0; i < needs.size(); ++i) {
      if (needs[i].yieldRank != rank) continue;
      const int64_t share = taken * Giveable(needs[i]) / giveable;
      widths[i] -= static_cast<int>(share);
      given += share;
    }
    for (size_t i = 0; i < needs.size() && given < taken; ++i) {
      if (needs[i].yieldRank != rank) continue;
      const int64_t more = std::min<int64_t>(taken - given, widths[i] - (needs[i].content - Giveable(needs[i])));
      widths[i] -= static_cast<int>(more);
      given += more;
    }
    excess -= taken;
  }
  return widths;
}
