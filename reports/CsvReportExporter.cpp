// The CSV report's rows.
#include "reports/CsvReportExporter.h"

#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "reports/CsvField.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// Formatted as the shared size display settings say; the cell beside it keeps the exact byte
// count.
std::string SizeText(int64_t bytes) { return CSizeDisplaySettings::GetInstance().FormatSize(bytes); }

}  // namespace

// The separator goes before every cell but the first of a row, so m_rowHasCells must be reset
// whenever a row starts.
void CCsvReportExporter::AppendCell(std::string_view text) {
  if (m_rowHasCells) m_line += m_separator;
  AppendCsvField(m_line, text);
  m_rowHasCells = true;
}

bool CCsvReportExporter::WriteHeader() {
  // Assigning kByteOrderMark discards what m_line held; only the header row starts with it.
  m_line = kByteOrderMark;
  m_rowHasCells = false;
  // Size and Allocated each take two cells (formatted, then bytes), so this switch and the one in
  // WriteGroup must stay in step, or the columns shift against their headings.
  for (const ReportColumn column : kReportColumnOrder) {
    if (!Shows(column)) continue;
    switch (column) {
      case ReportColumn::FileName: AppendCell("文件名"); break;
      case ReportColumn::Size:
        AppendCell("大小");
        AppendCell("字节大小");
        break;
      case ReportColumn::Allocated:
        AppendCell("已分配");
        AppendCell("已分配字节");
        break;
      case ReportColumn::Modified: AppendCell("最后修改"); break;
      case ReportColumn::Hash: AppendCell("文件 Hash"); break;
      case ReportColumn::Owner: AppendCell("属主"); break;
      case ReportColumn::Type: AppendCell("类型"); break;
      case ReportColumn::Folder: AppendCell("文件夹"); break;
    }
  }
  return WriteLine();
}

bool CCsvReportExporter::WriteGroup(const CDupGroup& group) {
  for (const CDupFileInfo& file : group.GetFiles()) {
    // One row per file of the group, begun empty, without kByteOrderMark.
    m_line.clear();
    m_rowHasCells = false;
    for (const ReportColumn column : kReportColumnOrder) {
      if (!Shows(column)) continue;
      switch (column) {
        case ReportColumn::FileName: AppendCell(file.GetName()); break;
        case ReportColumn::Size:
          AppendCell(SizeText(file.GetSize()));
          AppendCell(std::to_string(file.GetSize()));
          break;
        case ReportColumn::Allocated:
          AppendCell(SizeText(file.GetSizeOnDisk()));
          AppendCell(std::to_string(file.GetSizeOnDisk()));
          break;
        case ReportColumn::Modified: AppendCell(FormatFileTime(file.GetLastWriteTime())); break;
        case ReportColumn::Hash: AppendCell(file.GetContentHash()); break;
        case ReportColumn::Owner: AppendCell(file.GetOwner()); break;
        case ReportColumn::Type: AppendCell(file.GetFileTypeName()); break;
        case ReportColumn::Folder: AppendCell(file.GetFolder()); break;
      }
    }
    // The first line that fails to write stops the group: later files are not written and false is
    // returned.
    if (!WriteLine()) return false;
  }
  return true;
}
