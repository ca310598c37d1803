// Which found files take part in the duplicate search: zero length, attributes, masks, dates, sizes.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

/**
 * The filter of one project. The public fields are the stored values (the project file's
 * `FilterCriteria` section); Prepare turns the mask list into the parsed masks once per scan,
 * after which TestFile answers for each found file without allocating.
 */
class CFilterCriteria {
 public:
  /** The outcome of the file test: accepted, or the first test that rejected the file. */
  enum class EVerdict : uint8_t { Accepted, NoName, ZeroLength, System, Hidden, Masks, Date, Size };

  /** The defaults of a new project; both range ends are the current time. */
  CFilterCriteria();

  /** Parses the masks and, for the classes relative to now, sets the range to end at `now`.
   *  False when the mask list yields no mask (no scan may start then). */
  bool Prepare(std::time_t now = std::time(nullptr));
  /** Rebuilds the parsed masks from `SearchMask`: split at ";" "," and line ends, each mask
   *  trimmed, "~" masks (exclusions) first. False when no mask results. */
  bool ParseMasks();

  /**
   * True when one found file passes every test, in this order: a name, not empty (when
   * `SkipZeroLengthFiles`), system and hidden attributes, the masks, the date class, the size
   * class. `st` gives the size and the write and access times; `creationTime` is the birth time
   * where the file system gives one, else the change time; `attributes` are FILE_ATTRIBUTE_* bits.
   */
  bool TestFile(std::string_view name, const struct stat& st, int64_t creationTime, uint32_t attributes) const {
    return Judge(name, st, creationTime, attributes) == EVerdict::Accepted;
  }
  /** As TestFile, telling which test rejected the file. */
  EVerdict Judge(std::string_view name, const struct stat& st, int64_t creationTime, uint32_t attributes) const;
  /** True when the parsed masks accept the name: the first mask that matches decides. */
  bool MasksAccept(std::string_view name) const;

  /** The parsed masks, exclusions first, without their "~". */
  const std::vector<std::string>& Masks() const { return m_masks; }
  /** Parallel to Masks(): 1 for an exclusion mask, 0 for an inclusion mask. */
  const std::vector<uint32_t>& ExclusionFlags() const { return m_exclusion; }

  std::string SearchMask = "*.*";       ///< the masks as the user typed them
  int32_t MasksCaseSensitive = 0;       ///< nonzero: masks compare case-sensitively
  int32_t SearchSystemFolders = 0;      ///< nonzero: system items are accepted
  int32_t SearchHiddenFilesFolders = 0; ///< nonzero: hidden items are accepted
  int32_t SearchSubFolders = 1;         ///< nonzero: the scan descends into subfolders
  int32_t SkipZeroLengthFiles = 1;      ///< nonzero: empty files are rejected
  uint16_t SizeMatchType = 0;           ///< ESizeClass
  int32_t FileSizeKb = 0;               ///< limit of the size classes 4 and 5
  uint16_t DateMatchType = 0;           ///< EDateClass
  int64_t FromTime = 0;                 ///< start of the date range, seconds since 1970, inclusive
  int64_t ToTime = 0;                   ///< end of the date range, inclusive

 private:
  /** How a parsed mask is matched: shortcuts for the common forms, the matcher for the rest. */
  enum class EMaskForm : uint8_t { Everything, Exact, Suffix, General };
  bool MaskMatches(size_t index, std::string_view name) const;

  std::vector<std::string> m_masks;
  std::vector<uint32_t> m_exclusion;
  std::vector<EMaskForm> m_forms;
};
