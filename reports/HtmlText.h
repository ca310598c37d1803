// Puts outside text into an HTML report as text, never as markup.
#pragma once

#include <string>
#include <string_view>

/**
 * Appends the value as HTML text: "&", "<", ">" and '"' as entities, CR and LF as character
 * references (every line of the page ends in CR LF); other control characters, U+FFFE, U+FFFF and
 * bytes that are not UTF-8 as U+FFFD, as the XML report writes them.
 */
void AppendHtmlText(std::string& out, std::string_view value);
