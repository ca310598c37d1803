// Text helpers that look at ASCII only: letters folded without the locale, blanks trimmed off the ends.
#pragma once

#include <string>
#include <string_view>

/** Space and tab: the blanks trimmed off a text a user typed or a file stored. */
inline constexpr std::string_view kBlanks = " \t";
/** Blanks and line ends: what a line of an INI file or the character data of an XML element loses at its ends. */
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

/**
 * An ASCII capital as its small letter; every other character as it stands, the bytes of a UTF-8 sequence
 * included. Every case-insensitive comparison of the program folds this way, as the multibyte compare of the
 * original platform did, and none depends on the locale.
 */
template <class Char>
constexpr Char FoldAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

/** The text with every ASCII capital made a small letter (FoldAscii of each byte). */
std::string LowerAscii(std::string text);

/** True when the texts have the same length and the same bytes after FoldAscii. */
bool EqualsNoCase(std::string_view a, std::string_view b);
/** As above for UTF-16 text against a byte text, each byte standing for the character of that number. */
bool EqualsNoCase(std::u16string_view a, std::string_view b);

/** The text without the ASCII characters of `blanks` at its start. */
std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanks);
/** The text without the ASCII characters of `blanks` at its end. */
std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlanks);
/** The text without the ASCII characters of `blanks` at either end. */
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);
/** The UTF-16 text without the ASCII characters of `blanks` at its start. */
std::u16string_view TrimLeft(std::u16string_view text, std::string_view blanks = kBlanks);
/** The UTF-16 text without the ASCII characters of `blanks` at its end. */
std::u16string_view TrimRight(std::u16string_view text, std::string_view blanks = kBlanks);
/** The UTF-16 text without the ASCII characters of `blanks` at either end. */
std::u16string_view Trim(std::u16string_view text, std::string_view blanks = kBlanks);
