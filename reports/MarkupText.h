// Puts outside text into an HTML or XML report as text, never as markup.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends the value as the text of an HTML page or of an XML element: "&", "<", ">" and '"' as entities, CR and LF
 * as character references (every line of a report ends in CR LF), other control characters, U+FFFE, U+FFFF and
 * bytes that are not UTF-8 as U+FFFD. A reader of either gets the repaired value back.
 */
void AppendMarkupText(std::string& out, std::string_view value);
