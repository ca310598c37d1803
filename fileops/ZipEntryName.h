// The name under which a file is stored in a ZIP archive of marked files.
#pragma once

#include <string>

/**
 * The entry name of an absolute path: its components joined with "/", without the leading "/" and
 * without "." or empty components. Empty when the path holds a ".." component or no name at all, so that
 * an archive never holds a name that climbs out of the folder it is extracted into.
 */
std::string ZipEntryName(const std::string& path);
