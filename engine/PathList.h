// A list of folders, each with an enabled flag, and the excluded-folder test of the scan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/** Folders with enabled flags, kept in two arrays of the same length. */
class CPathList {
 public:
  /** Appends one entry; any nonzero flag means enabled. */
  void Add(const std::string& path, uint32_t flag);
  /** Empties both arrays. */
  void RemoveAll();
  /** The number of entries. */
  size_t GetSize() const { return m_paths.size(); }
  /** Copies the entry at `index`; throws std::out_of_range for an index outside the list. */
  bool GetAt(size_t index, std::string& path, uint32_t& flag) const;
  /** The number of entries whose flag is nonzero. */
  size_t CountEnabled() const;

  /**
   * True when an enabled, non-empty entry is `path` itself or a folder above it, compared by
   * whole path components and case-sensitively ("/tmp" covers "/tmp" and "/tmp/x", not
   * "/tmpdata"). Trailing "/" on either side are ignored. Allocates nothing.
   */
  bool MatchesAny(std::string_view path) const;

  /** The paths in list order. */
  const std::vector<std::string>& Paths() const { return m_paths; }
  /** The flags, parallel to Paths(). */
  const std::vector<uint32_t>& Flags() const { return m_flags; }

  /** Same paths and flags in the same order. */
  bool operator==(const CPathList&) const = default;

 private:
  std::vector<std::string> m_paths;
  std::vector<uint32_t> m_flags;
};

/** True when `folder` is `entry` or lies below it, by whole path components. */
bool IsSameOrBelow(std::string_view folder, std::string_view entry);
