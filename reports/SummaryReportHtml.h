// The one-page HTML summary of the last scan or import.
#pragma once

#include <cstdint>
#include <string>

#include "engine/PathList.h"

/** The figures the summary shows, taken from the process-wide objects or made up by a caller. */
struct SummaryFigures {
  int64_t endTime = 0;
  std::string elapsedText;
  int64_t duplicateCount = 0;
  int64_t duplicateSize = 0;
  int64_t fileCount = 0;
  int64_t filteredCount = 0;
  int64_t folderCount = 0;
  int64_t skippedCount = 0;
  CPathList scanPaths;
  CPathList excludedPaths;

  /** The figures of the last scan or import: scan thread counters, duplicate list, project paths. */
  static SummaryFigures FromProcess();
};

/**
 * The summary page: title, creation time, the tables of searched and excluded folders (each shown
 * when its list has an entry; rows for enabled, non-empty paths) and the seven figures. The page's
 * right-hand background is light blue on screen and white when printed. Every outside text (the
 * paths) is escaped, so it shows as text and never as markup.
 */
std::string BuildSummaryHtml(const SummaryFigures& figures, bool forPrint);
