// Conversions between the XML parser's UTF-16 texts and the program's UTF-8 strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/** The UTF-8 text of `length` UTF-16 units; an unpaired surrogate becomes U+FFFD. */
std::string Utf8FromXml(const char16_t* text, size_t length);
/** Appends the UTF-8 text of `length` UTF-16 units to `out`, the same way. */
void AppendUtf8FromXml(std::string& out, const char16_t* text, size_t length);
/** The UTF-8 text of a zero-terminated UTF-16 text (empty for null). */
std::string Utf8FromXml(const char16_t* text);
/** The UTF-16 text of UTF-8 text; bytes that are not UTF-8 become U+FFFD. */
std::u16string XmlFromUtf8(std::string_view text);
