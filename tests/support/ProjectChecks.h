// Comparing projects in tests: the path lists as printable entries, every setting a scan reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ProjectSettings.h"

/** A path list's entries, path and flag, in order. */
using PathEntries = std::vector<std::pair<std::string, uint32_t>>;

/** The entries of `list`, for comparisons that print what differs. */
inline PathEntries EntriesOf(const CPathList& list) {
  PathEntries entries;
  for (size_t i = 0; i < list.GetSize(); ++i) entries.emplace_back(list.Paths()[i], list.Flags()[i]);
  return entries;
}

/** Expects `a` and `b` to hold the same folders, match options and filter. */
inline void ExpectSameProject(const CProjectSettings& a, const CProjectSettings& b) {
  EXPECT_EQ(EntriesOf(a.ScanPaths), EntriesOf(b.ScanPaths));
  EXPECT_EQ(EntriesOf(a.ExcludedPaths), EntriesOf(b.ExcludedPaths));
  EXPECT_EQ(a.MatchOptions, b.MatchOptions);
  const CFilterCriteria& f = a.Filter;
  const CFilterCriteria& g = b.Filter;
  EXPECT_EQ(f.SearchMask, g.SearchMask);
  EXPECT_EQ(f.MasksCaseSensitive, g.MasksCaseSensitive);
  EXPECT_EQ(f.SearchSystemFolders, g.SearchSystemFolders);
  EXPECT_EQ(f.SearchHiddenFilesFolders, g.SearchHiddenFilesFolders);
  EXPECT_EQ(f.SkipZeroLengthFiles, g.SkipZeroLengthFiles);
  EXPECT_EQ(f.SearchSubFolders, g.SearchSubFolders);
  EXPECT_EQ(f.SizeMatchType, g.SizeMatchType);
  EXPECT_EQ(f.FileSizeKb, g.FileSizeKb);
  EXPECT_EQ(f.DateMatchType, g.DateMatchType);
  EXPECT_EQ(f.FromTime, g.FromTime);
  EXPECT_EQ(f.ToTime, g.ToTime);
}
