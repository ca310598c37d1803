// File-name masks with "*" and "?": anchored, byte-wise, in linear-backtracking time.
#include "engine/WildcardMatch.h"

#include "platform/AsciiText.h"

namespace {
constexpr std::string_view kEveryName = "*.*";
}  // namespace

bool MatchWildcardBytes(std::string_view mask, std::string_view text, bool fold) {
  constexpr size_t kNone = std::string_view::npos;
  size_t m = 0;
  size_t t = 0;
  size_t starMask = kNone;  // position after the last "*" seen
  size_t starText = 0;      // text position that "*" currently stops before
  while (t < text.size()) {
    if (m < mask.size()) {
      const char mc = mask[m];
      if (mc == '*') {
        starMask = ++m;
        starText = t;
        continue;
      }
      if (mc == '?' || mc == text[t] || (fold && FoldAscii(mc) == FoldAscii(text[t]))) {
        ++m;
        ++t;
        continue;
      }
    }
    // Mismatch or mask used up: let the last "*" take one byte more, or fail.
    if (starMask == kNone) return false;
    m = starMask;
    t = ++starText;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

int WildcardMatch(std::string_view mask, std::string_view text) {
  if (mask == kEveryName) return 0;
  return MatchWildcardBytes(mask, text, false) ? 0 : -1;
}

int WildcardMatchNoCase(std::string_view mask, std::string_view text) {
  if (mask == kEveryName) return 0;
  return MatchWildcardBytes(mask, text, true) ? 0 : -1;
}
