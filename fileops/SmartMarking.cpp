// Marking operations on the duplicate list itself: smart marking by last-write time and marking by extension.
#include "fileops/SmartMarking.h"

#include <algorithm>
#include <vector>

#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "platform/AsciiText.h"

bool SameExtension(const std::string& a, const std::string& b) { return EqualsNoCase(a, b); }

// Marks are cleared first so every file ends with 0 or 1; `tie` is only ever set here, never
// cleared.
void SmartMarkGroup(CDupGroup& group, bool& tie, bool keepOldest) {
  std::vector<CDupFileInfo*> files;
  files.reserve(group.GetFileCount());
  for (CDupFileInfo& file : group.GetFiles()) {
    file.SetMark(0);
    files.push_back(&file);
  }
  if (files.empty()) return;
  // Example: times 9, 5, 9 in group order with keepOldest false sort stably to 9, 9, 5; the first
  // 9 is kept, the second 9 is unmarked and sets tie, and 5 is marked.
  std::stable_sort(files.begin(), files.end(), [keepOldest](const CDupFileInfo* a, const CDupFileInfo* b) {
    return keepOldest ? a->GetLastWriteTime() < b->GetLastWriteTime() : a->GetLastWriteTime() > b->GetLastWriteTime();
  });
  const int64_t keptTime = files.front()->GetLastWriteTime();
  for (size_t i = 1; i < files.size(); ++i) {
    if (files[i]->GetLastWriteTime() == keptTime) {
      tie = true;
      continue;
    }
    files[i]->SetMark(1);
  }
}

void SmartMarkAllGroups(CDupList& list, bool& tie, bool keepOldest) {
  // Cleared once for the whole list, so it ends true when any group had a tie.
  tie = false;
  for (const auto& group : list.GetGroups())
    if (group) SmartMarkGroup(*group, tie, keepOldest);
}

void SmartMarkAllGroupsKeepOldest(CDupList& list, bool& tie) { SmartMarkAllGroups(list, tie, true); }

// Files that already carried a mark still count as matches.
size_t MarkFilesByExtension(CDupList& list, const std::string& extension) {
  size_t matched = 0;
  for (const auto& group : list.GetGroups()) {
    if (!group) continue;
    for (CDupFileInfo& file : group->GetFiles()) {
      if (!SameExtension(file.GetExtension(), extension)) continue;
      file.SetMark(1);
      ++matched;
    }
  }
  return matched;
}
