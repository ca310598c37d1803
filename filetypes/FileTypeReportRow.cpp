// The file-type report's value snapshot of one statistics entry.
#include "filetypes/FileTypeReportRow.h"

#include <cmath>

#include "reports/FileTypeStatsCsv.h"
#include "settings/SizeDisplaySettings.h"

SFileTypeReportRow SFileTypeReportRow::FromInfo(CFileTypeInfo& info) {
  SFileTypeReportRow row;
  row.extension = info.GetExtension();
  row.typeName = QString::fromStdString(info.GetTypeName());
  row.fileCount = info.GetFileCount();
  row.totalSize = info.GetTotalSize();
  row.dupCount = info.GetDupCount();
  row.dupSize = info.GetDupSize();
  const double share = info.GetDupSizePercent();
  // A NaN or infinite percentage becomes 0, so dupShare and its formatted text show 0 instead.
  row.dupShare = std::isfinite(share) ? share : 0.0;
  // The texts are formatted once, with the size display settings as they are now; the row keeps
  // these texts if the settings change later.
  row.sizeText = QString::fromStdString(CSizeDisplaySettings::GetInstance().FormatSize(row.totalSize));
  row.dupSizeText = QString::fromStdString(CSizeDisplaySettings::GetInstance().FormatSize(row.dupSize));
  row.shareText = QString::fromStdString(CFileTypeStatsCsv::FormatShare(row.dupShare));
  return row;
}
