/*
 * Implements the ASCII-only folding and trimming helpers. The byte and UTF-16 overloads share two
 * templates, TrimStart and TrimEnd, which walk inward from one end while IsOneOf finds the
 * character in `blanks`. Trim trims the start first and then the end of what remains, so a text
 * made only of blanks comes back empty. EqualsNoCase checks the lengths first and then folds each
 * pair of characters with FoldAscii.
 */
#include "platform/AsciiText.h"

#include <type_traits>

namespace {

template <class Char>
bool IsOneOf(Char c, std::string_view blanks) {
  // Only ASCII counts: a byte of a UTF-8 sequence or a character beyond U+007F is never a blank.
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  // The unsigned cast makes a UTF-8 byte such as 0xC3 compare as 195 rather than as a negative
  // number, so the test against 0x80 rejects it before the code is narrowed to char for the
  // search.
  return code < 0x80 && blanks.find(static_cast<char>(code)) != std::string_view::npos;
}

template <class Char>
std::basic_string_view<Char> TrimStart(std::basic_string_view<Char> text, std::string_view blanks) {
  size_t start = 0;
  while (start < text.size() && IsOneOf(text[start], blanks)) ++start;
  return text.substr(start);
}

template <class Char>
std::basic_string_view<Char> TrimEnd(std::basic_string_view<Char> text, std::string_view blanks) {
  size_t end = text.size();
  while (end > 0 && IsOneOf(text[end - 1], blanks)) --end;
  return text.substr(0, end);
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text) c = FoldAscii(c);
  return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // FoldAscii maps one character to one character, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool EqualsNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Each byte of b is widened through unsigned char, so byte 0xE9 stands for U+00E9 and is never
  // sign-extended.
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(static_cast<char16_t>(static_cast<unsigned char>(b[i])))) return false;
  return true;
}

std::string_view TrimLeft(std::string_view text, std::string_view blanks) { return TrimStart(text, blanks); }
std::string_view TrimRight(std::string_view text, std::string_view blanks) { return TrimEnd(text, blanks); }
// Example: "  ab\t" with kBlanks stops the start at 2 and the end at 4, giving "ab".
std::string_view Trim(std::string_view text, std::string_view blanks) {
  return TrimEnd(TrimStart(text, blanks), blanks);
}
std::u16string_view TrimLeft(std::u16string_view text, std::string_view blanks) { return TrimStart(text, blanks); }
std::u16string_view TrimRight(std::u16string_view text, std::string_view blanks) { return TrimEnd(text, blanks); }
std::u16string_view Trim(std::u16string_view text, std::string_view blanks) {
  return TrimEnd(TrimStart(text, blanks), blanks);
}
