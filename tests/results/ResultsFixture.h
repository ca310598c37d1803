// Builders of duplicate lists for the results tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"

/** A found file that need not exist on disk. */
inline CDupFileInfo MakeFile(const std::string& name, const std::string& folder, int64_t size, int64_t time = 0) {
  return CDupFileInfo(name, folder, size, time);
}

/** Appends one group of the given files to the list and answers it. */
inline CDupGroup& AddGroup(CDupList& list, std::vector<CDupFileInfo> files) {
  auto group = std::make_unique<CDupGroup>();
  for (CDupFileInfo& file : files) group->AddFile(std::move(file));
  return list.AppendGroup(std::move(group));
}
