// One row of the results report: a pointer to a found file of the engine and the texts of its cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/WinRegistry.h"

class CDupFileInfo;

/**
 * A report row. It never copies the file's data: it points at the engine's `CDupFileInfo` (owned by a
 * `CDupGroup` of `CDupList`) and computes every cell text when asked. Showing a cell never writes into
 * the file record. The file must outlive the record; the view drops its records before the list changes.
 * A row costs sixteen bytes.
 */
class CDupFileRecord {
 public:
  /** A row for `file`, the `groupIndex`-th group of the list; rows of an import get no attribute colour. */
  CDupFileRecord(CDupFileInfo* file, uint32_t groupIndex, bool imported);

  CDupFileInfo* GetFile() const { return m_file; }
  /** The position of the file's duplicate group in the list. */
  uint32_t GetGroupIndex() const { return m_groupIndex; }
  bool IsImported() const { return (m_color & kImported) != 0; }

  /** The UTF-8 text of a cell: empty for the icon and mark cells. */
  std::string GetCaption(int column) const;
  /** The text of a heading row when the report is grouped by `column`; `longForm` adds the group's count and total. */
  std::string GetGroupCaption(int column, bool longForm) const;
  /** The heading value of the name column: the file name in lower case. */
  std::string GetLowerCaseName() const;
  /** Orders two rows by a column on raw values: negative, 0 or positive. */
  static int Compare(int column, const CDupFileRecord& a, const CDupFileRecord& b);

  /** The text colour by the file's attributes, asked once; none for imported rows (the report's default). */
  std::optional<COLORREF> GetTextColor() const;

  bool IsMarked() const;
  /** Sets the file's mark. */
  void SetMarked(bool marked) const;

 private:
  static constexpr uint32_t kColorKnown = 0x40000000u;
  static constexpr uint32_t kImported = 0x80000000u;

  CDupFileInfo* m_file;
  uint32_t m_groupIndex;
  mutable uint32_t m_color;  // the colour (low 24 bits), whether it is known and whether the row is imported
};
