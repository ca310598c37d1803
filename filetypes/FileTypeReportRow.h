// One row of the file-type report: the values of one statistics entry, copied out of the store.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "engine/FileTypeInfo.h"

/** A value snapshot of one `CFileTypeInfo` with the texts its cells show. */
struct SFileTypeReportRow {
  std::string extension;
  QString typeName;
  int32_t fileCount = 0;
  int64_t totalSize = 0;
  int32_t dupCount = 0;
  int64_t dupSize = 0;
  double dupShare = 0;  ///< duplicate size as a percentage of the total size; 0 when the total is 0
  QString sizeText;
  QString dupSizeText;
  QString shareText;

  /** Copies the entry's values and texts (the type name is asked for here, once per entry). */
  static SFileTypeReportRow FromInfo(CFileTypeInfo& info);
};
