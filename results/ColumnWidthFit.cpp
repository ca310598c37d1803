// Widths for the columns of a report sized to its texts, in the room the view has.
#include "results/ColumnWidthFit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace {

/** How much a column can give before it is at its least width. */
int Giveable(const ColumnWidthNeed& need) { return std::max(0, need.content - std::max(0, need.least)); }

/**
 * Widths that fill `room` in proportion to `weights`, each at least `smallest`: each boundary between two columns
 * is rounded down once, so the same room always gives the same widths.
 */
std::vector<int> Proportional(const std::vector<int>& weights, int room, int smallest) {
  const int64_t total = std::accumulate(weights.begin(), weights.end(), int64_t{0});
  if (total <= 0 || room <= 0) return weights;
  std::vector<int> widths;
  int64_t reached = 0;
  int placed = 0;
  for (const int weight : weights) {
    reached += weight;
    const int boundary = static_cast<int>(reached * room / total);
    widths.push_back(std::max(smallest, boundary - placed));
    placed = boundary;
  }
  return widths;
}

/** Grows the columns to fill `room`: the held one keeps its width while another column can take the room. */
std::vector<int> Grown(const std::vector<ColumnShare>& columns, std::vector<int> widths, int room, int smallest) {
  std::vector<size_t> growing;
  int growingRoom = room;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].held) {
      growingRoom -= widths[i];
    } else {
      growing.push_back(i);
    }
  }
  if (growing.empty()) return Proportional(widths, room, smallest);
  std::vector<int> weights;
  for (const size_t i : growing) weights.push_back(widths[i]);
  const std::vector<int> grown = Proportional(weights, growingRoom, smallest);
  for (size_t k = 0; k < growing.size(); ++k) widths[growing[k]] = grown[k];
  return widths;
}

/** One step of giving way: the columns of a kind, or the held column of that kind, give way down to a width. */
struct GivingStep {
  bool held;             ///< the column the user sized last gives, the others do not
  EColumnGiving giving;  ///< the kind of column that gives
  int least;             ///< -1: the column's caption; -2: the width it is made with; else a width in pixels
};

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

std::vector<int> ShareColumnWidths(const std::vector<ColumnShare>& columns, int room, int smallest, bool fillRoom) {
  std::vector<int> widths;
  for (const ColumnShare& column : columns) widths.push_back(column.reference);
  if (std::accumulate(widths.begin(), widths.end(), 0) <= room)
    return fillRoom ? Grown(columns, std::move(widths), room, smallest) : widths;
  constexpr int kCaption = -1;
  constexpr int kMadeWidth = -2;
  std::vector<GivingStep> steps = {{false, EColumnGiving::ToCaption, kCaption}};
  if (fillRoom) {
    steps.push_back({false, EColumnGiving::ToMadeWidth, kMadeWidth});
    steps.push_back({false, EColumnGiving::ToMadeWidth, kCaption});
    steps.push_back({false, EColumnGiving::ToCaption, smallest});
    // The column the user sized keeps its width while any other can give.
    steps.push_back({true, EColumnGiving::ToMadeWidth, kCaption});
    steps.push_back({true, EColumnGiving::ToCaption, smallest});
  }
  for (const GivingStep& step : steps) {
    std::vector<ColumnWidthNeed> needs;
    for (size_t i = 0; i < columns.size(); ++i) {
      const ColumnShare& column = columns[i];
      const bool gives = column.giving == step.giving && column.held == step.held;
      const int least = step.least == kCaption     ? column.caption
                        : step.least == kMadeWidth ? column.madeWidth
                                                   : step.least;
      needs.push_back({widths[i], gives ? std::min(widths[i], least) : widths[i], 0});
    }
    widths = FitColumnWidths(needs, room, true);
  }
  if (fillRoom && std::accumulate(widths.begin(), widths.end(), 0) > room)
    widths = Proportional(widths, room, smallest);
  return widths;
}
