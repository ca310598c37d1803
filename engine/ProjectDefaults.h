// The switches that decide which folders a new project scans and excludes.
#pragma once

#include <cstdint>

/** A copy of the new-project preferences, handed to the project settings when a project is made. */
struct CProjectDefaults {
  int32_t AddFixedDrives = 1;       ///< scan the home folder and the fixed file systems
  int32_t AddRemoteDrives = 0;      ///< scan the network file systems
  int32_t AddRemovableDrives = 0;   ///< scan the removable file systems
  int32_t ExcludeWinDir = 1;        ///< exclude the operating system's program tree
  int32_t ExcludeProgFilesDir = 1;  ///< exclude the add-on program tree
  int32_t ExcludeWinSysDir = 1;     ///< exclude the system configuration tree
  int32_t ExcludeTempInetDir = 1;   ///< exclude the user's cache folder
};
