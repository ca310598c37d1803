// The lines of one INI section as the file holds them, lines without "=" included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/**
 * The non-empty lines of the first section named `section` (ASCII case folded), each trimmed of
 * blanks, in file order; comment lines (";") are left out. Unlike CIniDocument::SectionKeys,
 * a line without "=" is kept as it stands.
 */
std::vector<std::string> ReadRawSectionLines(std::string_view text, std::string_view section);

/** The part of a section line after its first "=", trimmed; the whole line when it has none. */
std::string_view ValueOfSectionLine(std::string_view line);
