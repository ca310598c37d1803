// The file-type chart by size: the extensions with the largest total size, in whole megabytes.
#pragma once

#include "filetypes/FileTypesGraphView.h"

/** Bars of total and duplicate size in whole megabytes; marks show the size texts of the display unit. */
class CFileTypesGraphViewSize : public CFileTypesGraphView {
  Q_OBJECT

 public:
  /** A chart over `stats`, empty until the next operation ends or Refill. */
  explicit CFileTypesGraphViewSize(QWidget* parent = nullptr, CFileTypeStats& stats = CFileTypeStats::GetInstance());

  /** Whole megabytes: the bytes divided by 1024 twice, truncating, taken as 32 bits. */
  static uint32_t WholeMegabytes(int64_t bytes);

 protected:
  void InitChart() override;
  SChartPoint MakePoint(CFileTypeInfo& info) const override;
};
