// Merges sorted run files into one sorted run file.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/CancelToken.h"
#include "engine/DupFileTempStorage.h"

/** One k-way merge of sorted runs; on equal lines the later run's line goes first. */
class CRunMerger {
 public:
  /**
   * Merges the sorted `inputs` into `output` (emptied first) and closes it; false when `cancel` was set before
   * the merge ended (the output is then incomplete). Throws CTempRunError when a file cannot be read or written.
   */
  static bool Merge(const std::vector<CDupFileTempStorage*>& inputs, CDupFileTempStorage& output,
                    const CCancelToken& cancel);
};
