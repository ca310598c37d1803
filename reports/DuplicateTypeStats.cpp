// Adds the files of the duplicate list to the duplicate totals of the file-type statistics.
#include "reports/DuplicateTypeStats.h"

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"

void RecountDuplicatesInFileTypeStats(const CDupList& list, CFileTypeStats& stats) {
  stats.ResetDuplicates();
  AddDuplicatesToFileTypeStats(list, stats);
}

void AddDuplicatesToFileTypeStats(const CDupList& list, CFileTypeStats& stats) {
  for (const auto& group : list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles())
      stats.AddDuplicate(CFileTypeStats::ExtensionKey(file.GetName()), file.GetSize(), 1);
}
