// The lower-case form of UTF-8 texts, as the results' headings and text filter compare them.
#include "results/LowerCase.h"

#include <QString>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

/** Code points that have no case: lowering leaves them as they are. */
bool IsCaseless(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF)      // CJK symbols and punctuation, hiragana, katakana
         || (c >= 0x3400 && c <= 0x4DBF)   // CJK ideographs, extension A
         || (c >= 0x4E00 && c <= 0x9FFF)   // CJK ideographs
         || (c >= 0xAC00 && c <= 0xD7A3)   // hangul syllables
         || (c >= 0xFF01 && c <= 0xFF20);  // full-width punctuation and digits
}

/**
 * True when the text is valid UTF-8 made of ASCII and caseless characters only: its lower-case form is
 * then its ASCII capitals lowered, every other byte kept.
 */
bool LowersAsAscii(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The caseless ranges are all three-byte sequences above U+0FFF: no overlong form or surrogate among them.
    if ((lead & 0xF0) != 0xE0 || text.size() - i < 3) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) return false;
    if (!IsCaseless(static_cast<char32_t>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F))))
      return false;
    i += 3;
  }
  return true;
}

}  // namespace

std::string LowerCaseUtf8(std::string_view text) {
  if (!LowersAsAscii(text))
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

bool ContainsLowerCase(std::string_view text, std::string_view lowerNeedle) {
  if (!LowersAsAscii(text)) return LowerCaseUtf8(text).find(lowerNeedle) != std::string::npos;
  if (lowerNeedle.size() > text.size()) return false;
  for (size_t start = 0; start + lowerNeedle.size() <= text.size(); ++start) {
    size_t matched = 0;
    while (matched < lowerNeedle.size() && LowerAscii(text[start + matched]) == lowerNeedle[matched]) ++matched;
    if (matched == lowerNeedle.size()) return true;
  }
  return false;
}
