// Saves the file-type statistics as a CSV file: one row per extension with counts, sizes and share.
#pragma once

#include <string>

#include "engine/FileTypeStats.h"

/**
 * Writes the statistics store as CSV (UTF-8 with a byte-order mark, CR LF records, RFC 4180
 * quoting, an extension that is not UTF-8 as its own bytes), walking the store in its own order. The file is written
 * under a temporary name and renamed into place, so a failure leaves an earlier file of that name whole.
 */
class CFileTypeStatsCsv {
 public:
  /** A writer of `stats` with an empty target path. */
  explicit CFileTypeStatsCsv(CFileTypeStats& stats = CFileTypeStats::GetInstance()) : m_stats(stats) {}

  /**
   * Writes the file at `path` (trimmed of blanks; a path of blanks writes nothing); with
   * `onlyWithDuplicates` the extensions without duplicates are left out. Throws CAppException
   * with the path and the system's reason when the file cannot be written.
   */
  void ExportFileTypeStatsCsv(const std::string& path, bool onlyWithDuplicates);

  /** The path of the last export, trimmed. */
  const std::string& GetTargetPath() const { return m_targetPath; }

  /** The share cell: duplicate bytes as a percentage of all bytes with two decimals and "%" ("0.00%" when there are none). */
  static std::string FormatShare(double percent);

 private:
  CFileTypeStats& m_stats;
  std::string m_targetPath;
};
