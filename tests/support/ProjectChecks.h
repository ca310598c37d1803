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

/** What a scan reads of a project, copied out of it: a project itself cannot be copied. */
struct ProjectContents {
  PathEntries scanPaths;
  PathEntries excludedPaths;
  CFileMatchOptions matchOptions;
  CFilterCriteria filter;
};

/** The folders, match options and filter that `project` holds now. */
inline ProjectContents ContentsOf(const CProjectSettings& project) {
  return {EntriesOf(project.ScanPaths), EntriesOf(project.ExcludedPaths), project.MatchOptions, project.Filter};
}

/** Expects `a` to hold the folders, match options and filter of `b`. */
inline void ExpectSameProject(const CProjectSettings& a, const ProjectContents& b) {
  EXPECT_EQ(EntriesOf(a.ScanPaths), b.scanPaths);
  EXPECT_EQ(EntriesOf(a.ExcludedPaths), b.excludedPaths);
  EXPECT_EQ(a.MatchOptions, b.matchOptions);
  const CFilterCriteria& f = a.Filter;
  const CFilterCriteria& g = b.filter;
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

/** Expects `a` and `b` to hold the same folders, match options and filter. */
inline void ExpectSameProject(const CProjectSettings& a, const CProjectSettings& b) {
  ExpectSameProject(a, ContentsOf(b));
}
