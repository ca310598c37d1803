// The report columns, their mask bits and the one order in which every report puts them out.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

/** The bit of each report column in a `ReportColumnMask`. */
enum class ReportColumn : uint32_t {
  FileName = 0x01,
  Size = 0x02,
  Allocated = 0x04,
  Modified = 0x08,
  Hash = 0x10,
  Owner = 0x20,
  Folder = 0x40,
  Type = 0x80,
};

/** The columns a report shows, one bit per `ReportColumn` (stored by the export dialog as ExportCols). */
using ReportColumnMask = uint32_t;

/** Every column: the default mask. */
inline constexpr ReportColumnMask kAllReportColumns = 0xFF;

/** The order of the columns in every report; the type comes before the folder although its bit is higher. */
inline constexpr std::array<ReportColumn, 8> kReportColumnOrder = {
    ReportColumn::FileName, ReportColumn::Size,  ReportColumn::Allocated, ReportColumn::Modified,
    ReportColumn::Hash,     ReportColumn::Owner, ReportColumn::Type,      ReportColumn::Folder};

/** True when the mask shows the column. */
constexpr bool HasReportColumn(ReportColumnMask mask, ReportColumn column) {
  return (mask & static_cast<uint32_t>(column)) != 0;
}

/** The number of known columns the mask shows (0 to 8). */
constexpr int CountReportColumns(ReportColumnMask mask) { return std::popcount(mask & kAllReportColumns); }
