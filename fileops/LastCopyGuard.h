// The guard that keeps an action from removing every copy of a duplicate group.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CancelToken.h"
#include "fileops/MarkedFile.h"

class CDupGroup;

/** The groups of a list of files that would lose their last copy, as flags over the list. */
struct CEndangeredFiles {
  /** One flag per listed file: 1 when its group would keep no copy. */
  std::vector<uint8_t> flags;
  /** For each such group, in the order of its first listed file: the index of that file. */
  std::vector<uint32_t> firstFiles;

  bool Empty() const { return firstFiles.empty(); }
  size_t GroupCount() const { return firstFiles.size(); }
};

/**
 * The groups in which no copy would remain if every listed file went: a group is safe only when one of
 * its members outside the list still exists as the regular file the scan saw (same size and time, and
 * device and inode when recorded) and is not one of the listed files under another name (the same
 * device and inode as a listed file, as the scan recorded it or, for a file without a recorded identity,
 * as it is now; those are looked at only when a copy stays that might be one of them). Listed files whose
 * group is not known count as one endangered group. One pass over the list and the groups' members, on
 * at most `threads` threads of the shared pool; `stop`, when given, ends it early (the answer is then incomplete) and
 * `done`, when given, counts the listed files looked at.
 */
CEndangeredFiles FindEndangeredFiles(const std::vector<CMarkedFile>& files, unsigned threads = 1,
                                     const CCancelToken* stop = nullptr, std::atomic<size_t>* done = nullptr);

/** The listed files whose group keeps a copy, in list order. */
std::vector<CMarkedFile> WithoutEndangered(const std::vector<CMarkedFile>& files, const CEndangeredFiles& endangered);

/** The listed paths of each endangered group, in the order of the groups (for messages and tests). */
std::vector<std::vector<std::string>> EndangeredPaths(const std::vector<CMarkedFile>& files,
                                                      const CEndangeredFiles& endangered, size_t maxGroups = SIZE_MAX);

/** The message that tells the user which groups would lose their last copy, and what each answer does. */
std::string LastCopyWarningText(const std::vector<CMarkedFile>& files, const CEndangeredFiles& endangered);
