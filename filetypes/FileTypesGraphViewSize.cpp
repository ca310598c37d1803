// The file-type chart by size.
#include "filetypes/FileTypesGraphViewSize.h"

#include "settings/SizeDisplaySettings.h"

CFileTypesGraphViewSize::CFileTypesGraphViewSize(QWidget* parent, CFileTypeStats& stats)
    : CFileTypesGraphView(stats, parent) {
  // Set up the header, axis and series before Subscribe, as the count chart does.
  CFileTypesGraphViewSize::InitChart();
  Subscribe();
}

uint32_t CFileTypesGraphViewSize::WholeMegabytes(int64_t bytes) {
  // Integer division truncates. For example, 5,000,000 bytes gives 4, not 4.77, and any size under
  // 1,048,576 bytes gives 0; the cast keeps only the low 32 bits.
  return static_cast<uint32_t>(bytes / 1024 / 1024);
}

void CFileTypesGraphViewSize::InitChart() {
  CFileTypesGraphView::InitChart();
  SetHeaderText(QStringLiteral("按大小前 %1 文件").arg(TopN()));
  // The bars stand for whole megabytes (the byte count divided by 1024 twice).
  SetValueAxisUnit(QStringLiteral("大小"), QStringLiteral("MB"));
  AddBarSeries(QStringLiteral("所有已扫描文件"), QColor(0, 127, 0));
  AddBarSeries(QStringLiteral("重复文件"), QColor(255, 255, 0));
}

CFileTypesGraphView::SChartPoint CFileTypesGraphViewSize::MakePoint(CFileTypeInfo& info) const {
  SChartPoint point;
  // Ranking uses whole megabytes, so extensions within the same megabyte share a key.
  point.key = WholeMegabytes(info.GetTotalSize());
  point.value0 = point.key;
  // The mark formats the exact byte count with the current display settings, so it can show
  // precision that the bar lacks.
  point.mark0 = QString::fromStdString(CSizeDisplaySettings::GetInstance().FormatSize(info.GetTotalSize()));
  point.value1 = WholeMegabytes(info.GetDupSize());
  point.mark1 = QString::fromStdString(CSizeDisplaySettings::GetInstance().FormatSize(info.GetDupSize()));
  return point;
}
