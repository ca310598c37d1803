// Turns the raw bytes of a name into valid UTF-8 for the text formats the reports are written in.
#pragma once

#include <string>
#include <string_view>

/** The replacement character U+FFFD in UTF-8. */
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

/**
 * The text with every byte sequence that is not well-formed UTF-8 (stray continuation bytes,
 * truncated or overlong sequences, surrogates, values above U+10FFFF) replaced by one U+FFFD per
 * maximal ill-formed part. Valid text comes back unchanged.
 */
std::string ToValidUtf8(std::string_view bytes);

/** True when the text is well-formed UTF-8. */
bool IsValidUtf8(std::string_view bytes);
