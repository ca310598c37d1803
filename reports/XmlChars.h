// Conversions between the XML library's UTF-16 texts and the program's UTF-8 strings.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>
#include <string_view>

/** The UTF-8 text of `length` UTF-16 units; an unpaired surrogate becomes U+FFFD. */
std::string Utf8FromXml(const XMLCh* text, size_t length);
/** Appends the UTF-8 text of `length` UTF-16 units to `out`, the same way. */
void AppendUtf8FromXml(std::string& out, const XMLCh* text, size_t length);
/** The UTF-8 text of a zero-terminated library text (empty for null). */
std::string Utf8FromXml(const XMLCh* text);
/** The library text of UTF-8 text; bytes that are not UTF-8 become U+FFFD. */
std::u16string XmlFromUtf8(std::string_view text);
