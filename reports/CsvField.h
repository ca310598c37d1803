// One field of a comma-separated file, quoted the way RFC 4180 asks.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends the value between double quotes with every quote inside doubled; separators and line
 * ends stay inside the quotes as they are. Bytes that are not UTF-8 become U+FFFD.
 */
void AppendCsvField(std::string& out, std::string_view value);
