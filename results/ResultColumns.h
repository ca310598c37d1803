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

/** How a column gives way when the texts of the first results do not all fit the view, in this order. */
enum class EColumnGiving {
  ToCaption,    ///< first, down to the width of its caption
  ToMadeWidth,  ///< next, and only while the columns fill the view's width: down to the width it is made with
  Never,        ///< its texts are short (a size, a time): they read whole
};

/** How one column is created. */
struct ResultColumnInfo {
  const char* caption;  ///< UTF-8 header text; empty for the icon and mark columns
  int width;            ///< width in pixels when created
  bool autoSize;        ///< takes part in filling the view width
  bool sortable;        ///< a header click sorts or groups by it
  bool visible;         ///< shown when created
  EColumnGiving giving;  ///< how it gives way when sized to the first results
};

/** The description of a column; `column` must lie in 0..kResultColumnCount-1. */
const ResultColumnInfo& GetResultColumnInfo(int column);

/** True for the columns whose values make files duplicates (name, size, modified, hash). */
bool IsMatchableColumn(int column);
