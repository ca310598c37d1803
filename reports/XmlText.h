// Puts outside text into an XML report in CDATA sections, so that it stays well-formed and reads back as written.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends the value as one or more adjacent CDATA sections: "]]>" is split across two sections,
 * CR and LF stand as character references between sections (so that a reader gets them back
 * unchanged and every line of the file ends in CR LF), characters XML 1.0 forbids and bytes that
 * are not UTF-8 become U+FFFD.
 */
void AppendXmlCData(std::string& out, std::string_view value);
