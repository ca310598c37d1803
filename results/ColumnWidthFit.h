// Widths for the columns of a report sized to its texts, in the room the view has.
#pragma once

#include <vector>

#include "results/ResultColumns.h"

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

/** One column of a report as the report shares out the room it has. */
struct ColumnShare {
  int reference;         ///< its width where the room allows: its texts' width, or the width the user or a layout set
  EColumnGiving giving;  ///< how it gives way
  int madeWidth;         ///< the width it is made with
  int caption;           ///< the width that shows its caption whole
  bool held;             ///< the column the user sized last: it gives way after every other column that can
};

/**
 * The widths of the columns in `room` pixels, in the order of `columns`, none narrower than `smallest`. Columns
 * whose references fit the room keep them; with `fillRoom` they grow to fill it, each (the held one aside) in
 * proportion to its reference, every boundary rounded down once, so that the same room always gives the same
 * widths. Columns that do not fit give way in turn, each kind in proportion to what each column can give: the hash
 * and owner down to their captions; then, with `fillRoom`, the name and folder down to the widths they are made with
 * and on to their captions, the hash and owner on to `smallest`, and last the held column (a name or folder to its
 * caption, a hash or owner to `smallest`). Sizes and times do not give way while another column can: only a room too
 * narrow for every column at its least width is shared out in proportion to the widths reached. Without `fillRoom`
 * the name and folder keep their references and the report grows past the room.
 */
std::vector<int> ShareColumnWidths(const std::vector<ColumnShare>& columns, int room, int smallest, bool fillRoom);
