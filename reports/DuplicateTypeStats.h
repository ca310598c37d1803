// Adds the files of the duplicate list to the duplicate totals of the file-type statistics.
#pragma once

class CDupList;
class CFileTypeStats;

/** Counts every file of every group once as a duplicate under its extension (entries missing are skipped). */
void AddDuplicatesToFileTypeStats(const CDupList& list, CFileTypeStats& stats);

/** Counts the duplicates again from the list as it is now (after files left it), replacing the earlier counts. */
void RecountDuplicatesInFileTypeStats(const CDupList& list, CFileTypeStats& stats);
