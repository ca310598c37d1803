// The ten columns of the results report: index, caption, default width and behaviour.
#pragma once

/** Column indices of the results report; a record's cell for a column has the same index. */
enum ResultColumn : int {
  kColIcon = 0,
  kColMark,
  kColName,
  kColSize,
  kColAllocated,
  kColModified,
  kColHash,
  kColOwner,
  kColType,
  kColFolder,
  kResultColumnCount
};

/** How one column is created. */
struct ResultColumnInfo {
  const char* caption;  ///< UTF-8 header text; empty for the icon and mark columns
  int width;            ///< width in pixels when created
  bool autoSize;        ///< takes part in filling the view width
  bool sortable;        ///< a header click sorts or groups by it
  bool visible;         ///< shown when created
  int yieldRank;        ///< sized to the first results: 0 gives way first where the texts do not all fit, 2 last
};

/** The description of a column; `column` must lie in 0..kResultColumnCount-1. */
const ResultColumnInfo& GetResultColumnInfo(int column);

/** True for the columns whose values make files duplicates (name, size, modified, hash). */
bool IsMatchableColumn(int column);
