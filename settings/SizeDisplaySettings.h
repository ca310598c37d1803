// The unit that sizes are shown and reported in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileUtil.h"
#include "platform/Preference.h"

/**
 * Process-wide size display preference: FileSizeDisplayType, 0 automatic, 1 GB, 2 MB, 3 KB, 4 bytes. Read once
 * and written through. Every size the program shows or writes into a report is written in this unit.
 */
class CSizeDisplaySettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CSizeDisplaySettings& GetInstance();

  /** The stored unit; a stored number that names no unit counts as automatic (and stays stored). */
  ESizeDisplay FileSizeDisplayType() const { return UnitOfStored(m_type.Get()); }
  /** Stores the unit and writes it through at once. */
  void SetFileSizeDisplayType(ESizeDisplay unit) { m_type.Set(static_cast<int32_t>(unit)); }
  /** The unit a stored FileSizeDisplayType names: automatic for a number outside 0 to 4. */
  static ESizeDisplay UnitOfStored(int32_t stored) {
    const bool known =
        stored >= static_cast<int32_t>(ESizeDisplay::Automatic) && stored <= static_cast<int32_t>(ESizeDisplay::Bytes);
    return known ? static_cast<ESizeDisplay>(stored) : ESizeDisplay::Automatic;
  }
  /** Reads the unit again with its default. */
  void Load() { m_type.Reload(); }

  /** The size text in the chosen unit; safe on any thread. */
  std::string FormatSize(int64_t bytes) const { return CFileUtil::FormatSizeAs(bytes, FileSizeDisplayType()); }

 private:
  CSizeDisplaySettings() = default;
  CPreference<int32_t> m_type{"FileSizeDisplayType", 0};
};
