// Widths for the columns of a report sized to its texts, in the room the view has.
#pragma once

#include <vector>

/** What one column asks for when it is sized to its texts. */
struct ColumnWidthNeed {
  int content;    ///< the width its texts and header need, in pixels
  int least;      ///< the width it may be narrowed to before the next rank gives way
  int yieldRank;  ///< 0 gives way first, higher ranks only when the lower ones are at their least widths
};

/**
 * Each column gets its content width. Where they do not all fit in `room` pixels, the columns of the lowest
 * rank are narrowed first, towards their least widths and in proportion to what each can give, then those of
 * the next rank, until the columns fit. Columns of the highest rank among `needs` give way only when
 * `lastRankYields` is set; otherwise they keep their content widths and the report grows past the room.
 * Answers the widths in the order of `needs`.
 */
std::vector<int> FitColumnWidths(const std::vector<ColumnWidthNeed>& needs, int room, bool lastRankYields);
