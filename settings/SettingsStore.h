// Reads and writes one preference value directly under the program's key.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinRegistry.h"

/** The registry part that every settings object of the shell holds. */
class CSettingsStore {
 public:
  /** The stored number, or `def` when it is missing or unreadable. */
  int32_t ReadInt(const char* name, int32_t def) const;
  /** The stored text, or `def` when it is missing or unreadable. */
  std::string ReadString(const char* name, const std::string& def) const;
  /** Stores a number; a failure is not reported (the field keeps the new value). */
  void WriteInt(const char* name, int32_t value) const;
  /** Stores a text; a failure is not reported (the field keeps the new value). */
  void WriteString(const char* name, const std::string& value) const;

 private:
  CWinRegistry m_registry;
};
