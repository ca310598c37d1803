// One field of a comma-separated file, quoted the way RFC 4180 asks.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends the value between double quotes with every quote inside doubled; separators and line
 * ends stay inside the quotes as they are. Every other byte is written as it is, bytes that are not
 * UTF-8 included: a name that is not UTF-8 stays the name it is, told apart from every other name and
 * usable as a path by whoever reads the file.
 */
void AppendCsvField(std::string& out, std::string_view value);
