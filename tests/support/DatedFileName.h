// The dated name of a report written during a test, also when a day begins while it runs.
#pragma once

#include <ctime>
#include <string>

/**
 * The name the program gives a dated report at `path` (CFileUtil::MakeDatedFileName) when it was written between
 * `before` and `after`: the name of `before`'s day, or of `after`'s when a new day began meanwhile and only a file
 * of that name exists.
 */
std::string DatedFileWrittenBetween(const std::string& path, std::time_t before, std::time_t after);
