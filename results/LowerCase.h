// The lower-case form of UTF-8 texts, as the results' headings and text filter compare them.
#pragma once

#include <string>
#include <string_view>

/**
 * The lower-case form of a UTF-8 text: Unicode case mapping of every character (an invalid byte becomes
 * U+FFFD). Texts of ASCII and caseless scripts (CJK ideographs, kana, hangul, CJK and full-width
 * punctuation) are lowered in place, byte by byte, without a Unicode conversion.
 */
std::string LowerCaseUtf8(std::string_view text);

/**
 * True when the lower-case form of `text` (LowerCaseUtf8) contains `lowerNeedle`, a text already in lower
 * case. Texts of ASCII and caseless scripts are searched where they lie, without a copy.
 */
bool ContainsLowerCase(std::string_view text, std::string_view lowerNeedle);
