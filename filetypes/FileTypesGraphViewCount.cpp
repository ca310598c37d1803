// The file-type chart by count.
#include "filetypes/FileTypesGraphViewCount.h"

CFileTypesGraphViewCount::CFileTypesGraphViewCount(QWidget* parent, CFileTypeStats& stats)
    : CFileTypesGraphView(stats, parent) {
  // InitChart runs before Subscribe, so the header and both bar series exist before the view
  // starts receiving notifications.
  CFileTypesGraphViewCount::InitChart();
  Subscribe();
}

void CFileTypesGraphViewCount::InitChart() {
  CFileTypesGraphView::InitChart();
  // The header's count is TopN(), the number of extensions the chart keeps.
  SetHeaderText(QStringLiteral("合计前 %1 文件类型").arg(TopN()));
  AddBarSeries(QStringLiteral("所有已扫描文件"), QColor(255, 0, 0));
  AddBarSeries(QStringLiteral("重复文件"), QColor(0, 0, 127));
}

CFileTypesGraphView::SChartPoint CFileTypesGraphViewCount::MakePoint(CFileTypeInfo& info) const {
  SChartPoint point;
  // The file count is both the ranking key and the first bar, so an extension with 120 files ranks
  // above one with 80.
  point.key = static_cast<uint32_t>(info.GetFileCount());
  point.value0 = point.key;
  // The marks come from the record's own count texts, not from the truncated 32-bit values.
  point.mark0 = QString::fromStdString(info.GetFileCountText());
  point.value1 = static_cast<uint32_t>(info.GetDupCount());
  point.mark1 = QString::fromStdString(info.GetDupCountText());
  return point;
}
