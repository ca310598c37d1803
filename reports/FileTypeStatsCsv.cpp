// The file-type statistics CSV.
#include "reports/FileTypeStatsCsv.h"

#include <charconv>
#include <cmath>

#include "engine/AppException.h"
#include "platform/AsciiText.h"
#include "platform/SystemError.h"
#include "reports/CsvField.h"
#include "reports/CsvReportExporter.h"
#include "reports/ReportFile.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// Joins the cells with a comma, each quoted by AppendCsvField, and ends the record with the
// reports' line end.
void AppendRow(std::string& out, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (const std::string_view cell : cells) {
    if (!first) out += ',';
    AppendCsvField(out, cell);
    first = false;
  }
  out += CReportExporter::kLineEnd;
}

}  // namespace

std::string CFileTypeStatsCsv::FormatShare(double percent) {
  // A NaN or infinite share is written as 0. A finite one keeps two decimals, for example 100.0 /
  // 3 gives "33.33%".
  if (!std::isfinite(percent)) percent = 0.0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr) + "%";
}

void CFileTypeStatsCsv::ExportFileTypeStatsCsv(const std::string& path, bool onlyWithDuplicates) {
  // The trimmed path is kept even when writing later throws, so GetTargetPath names the file that
  // failed.
  m_targetPath = Trim(path);
  if (m_targetPath.empty()) return;

  // The whole file, starting with the byte-order mark, is built in memory before anything is
  // opened.
  std::string text(CCsvReportExporter::kByteOrderMark);
  AppendRow(text, {"文件类型", "扩展名", "文件", "文件大小", "重复", "重复大小", "重复 %"});
  // MoveFirst resets the store's cursor. GetNext then walks it until it returns null.
  m_stats.MoveFirst();
  const CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  while (CFileTypeInfo* info = m_stats.GetNext()) {
    if (onlyWithDuplicates && info->GetDupCount() == 0) continue;
    AppendRow(text, {info->GetTypeName(), info->GetExtension(), std::to_string(info->GetFileCount()),
                     sizes.FormatSize(info->GetTotalSize()), std::to_string(info->GetDupCount()),
                     sizes.FormatSize(info->GetDupSize()), FormatShare(info->GetDupSizePercent())});
  }

  CReportFile file;
  // Open, Write and Commit stop at the first failure. The exception carries the report file's text
  // and its errno converted by WinErrorFromErrno.
  if (!file.Open(m_targetPath) || !file.Write(text) || !file.Commit()) {
    throw CAppException(file.ErrorText(), static_cast<uint32_t>(WinErrorFromErrno(file.ErrorNumber())), true);
  }
}
