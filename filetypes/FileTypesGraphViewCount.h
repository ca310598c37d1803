// The file-type chart by count: the extensions with the most files.
#pragma once

#include "filetypes/FileTypesGraphView.h"

/** Bars of the file count and the duplicate count; marks show the grouped counts. */
class CFileTypesGraphViewCount : public CFileTypesGraphView {
  Q_OBJECT

 public:
  /** A chart over `stats`, empty until the next operation ends or Refill. */
  explicit CFileTypesGraphViewCount(QWidget* parent = nullptr, CFileTypeStats& stats = CFileTypeStats::GetInstance());

 protected:
  void InitChart() override;
  SChartPoint MakePoint(CFileTypeInfo& info) const override;
};
