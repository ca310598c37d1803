// The guard that keeps an action from removing every copy of a duplicate group.
#include "results/LastCopyGuard.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/DupGroup.h"
#include "results/ScannedFileCheck.h"

namespace {

// The warning lists at most 10 groups and 5 paths per group, and counts the rest.
constexpr size_t kGroupsShown = 10;
constexpr size_t kPathsShownPerGroup = 5;

using FileId = std::pair<uint64_t, uint64_t>;

}  // namespace

// First pass: the listed paths, the device and inode of each listed file that exists now, and the
// listed paths per group, with `order` recording each group's first appearance because the map is
// ordered by pointer.
std::vector<CEndangeredGroup> FindEndangeredGroups(const std::vector<CMarkedFile>& files) {
  std::set<std::string> listedPaths;
  std::set<FileId> listedIds;
  std::vector<const CDupGroup*> order;
  std::map<const CDupGroup*, std::vector<std::string>> byGroup;
  for (const CMarkedFile& file : files) {
    listedPaths.insert(file.path);
    struct stat st {};
    // A listed file that cannot be stat'ed adds no id, so it can only be matched by its path.
    if (::stat(file.path.c_str(), &st) == 0) listedIds.insert({st.st_dev, st.st_ino});
    // Only a group's first file inserts, so files in groups A, B, A give the order A, B, with two
    // paths under A.
    auto [it, inserted] = byGroup.try_emplace(file.group);
    if (inserted) order.push_back(file.group);
    it->second.push_back(file.path);
  }

  std::vector<CEndangeredGroup> endangered;
  for (const CDupGroup* group : order) {
    bool copyRemains = false;
    // A null group skips the loop, leaves copyRemains false and is always endangered.
    if (group != nullptr) {
      for (const CDupFileInfo& member : group->GetFiles()) {
        const CMarkedFile kept = CMarkedFile::FromRecord(member);
        // A member keeps the group safe only if it is not listed by path, still matches the scan,
        // and is not a listed file under another name; the first such member ends the search.
        if (listedPaths.count(kept.path) != 0) continue;
        struct stat st {};
        if (CheckScannedFile(kept, &st) != EScannedFileState::Unchanged) continue;
        if (listedIds.count({st.st_dev, st.st_ino}) != 0) continue;
        copyRemains = true;
        break;
      }
    }
    if (!copyRemains) endangered.push_back({group, std::move(byGroup[group])});
  }
  return endangered;
}

// Files are matched by group pointer, so naming a null group also removes every file whose group
// is unknown.
std::vector<CMarkedFile> WithoutGroups(const std::vector<CMarkedFile>& files,
                                       const std::vector<CEndangeredGroup>& groups) {
  std::set<const CDupGroup*> excluded;
  for (const CEndangeredGroup& group : groups) excluded.insert(group.group);
  std::vector<CMarkedFile> kept;
  std::copy_if(files.begin(), files.end(), std::back_inserter(kept),
               [&](const CMarkedFile& file) { return excluded.count(file.group) == 0; });
  return kept;
}

std::string LastCopyWarningText(const std::vector<CEndangeredGroup>& groups) {
  std::string text = "警告：下列 " + std::to_string(groups.size()) +
                     " 个重复组的所有副本都在处理列表中（或其余副本已不存在或已更改），处理后这些文件将不再留有任何副本：\n";
  // With 12 groups, 10 are listed and a closing line counts the other 2; a group of 7 paths shows
  // 5 and a line counting 2 more.
  for (size_t i = 0; i < groups.size() && i < kGroupsShown; ++i) {
    text += "\n";
    const std::vector<std::string>& paths = groups[i].paths;
    for (size_t j = 0; j < paths.size() && j < kPathsShownPerGroup; ++j) text += "  " + paths[j] + "\n";
    if (paths.size() > kPathsShownPerGroup) {
      text += "  …以及另外 " + std::to_string(paths.size() - kPathsShownPerGroup) + " 个文件\n";
    }
  }
  if (groups.size() > kGroupsShown) text += "\n…以及另外 " + std::to_string(groups.size() - kGroupsShown) + " 个组\n";
  text +=
      "\n是：仍然处理这些组的文件。\n否：保留这些组的全部文件，只处理其余文件。\n取消：不做任何处理。";
  return text;
}
