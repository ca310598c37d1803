// The guard that keeps an action from removing every copy of a duplicate group.
#pragma once

#include <string>
#include <vector>

#include "results/MarkedFile.h"

class CDupGroup;

/** A duplicate group of which no copy would remain, with the listed files that belong to it. */
struct CEndangeredGroup {
  const CDupGroup* group = nullptr;  // null for files whose group is not known
  std::vector<std::string> paths;
};

/**
 * The groups in which no copy would remain if every listed file went: a group is safe only when one of
 * its members outside the list still exists as the regular file the scan saw (same size and time, and
 * device and inode when recorded) and is not one of the listed files under another name (same device
 * and inode now). Listed files whose group is not known count as endangered together. Groups come in
 * the order of their first listed file.
 */
std::vector<CEndangeredGroup> FindEndangeredGroups(const std::vector<CMarkedFile>& files);

/** The listed files with every file of the given groups taken out, in list order. */
std::vector<CMarkedFile> WithoutGroups(const std::vector<CMarkedFile>& files,
                                       const std::vector<CEndangeredGroup>& groups);

/** The message that tells the user which groups would lose their last copy, and what each answer does. */
std::string LastCopyWarningText(const std::vector<CEndangeredGroup>& groups);
