// The two file tests of the result manager: program or system file, and read-only file.
#pragma once

#include <string>

/**
 * True when the path lies in the operating system's own trees, or its name (with its extension) matches
 * one of the protected masks (case-insensitive). A path that cannot be examined counts as protected.
 */
bool IsProtectedFile(const std::string& path);

/** True when the owner has no write bit on the file; a path that cannot be examined counts as read-only. */
bool IsReadOnlyFile(const std::string& path);
