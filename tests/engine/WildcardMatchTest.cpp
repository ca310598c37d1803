// Wildcard masks: a table of cases, a worst case for stars, and agreement with the recursive definition.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/WildcardMatch.h"

namespace {

// One row: the mask, the text and the expected result of the case-sensitive and the case-folding
// matcher, where 0 is a match and -1 none.
struct WildcardCase {
  const char* mask;
  std::string text;
  int caseSensitive;
  int noCase;
};

TEST(WildcardMatch, TableOfMasks) {
  // A star may stand for nothing, as with 'a*' against 'a', yet '*?' still needs one byte. '*ab'
  // against 'aab' and '*a*b' against 'xxaxxbxb' match only if a star gives back text it first
  // took.
  const WildcardCase cases[] = {
      {"*.txt", "a.txt", 0, 0},
      {"*.txt", "a.txt.bak", -1, -1},  // anchored at the end
      {"*.txt", "xa.txt", 0, 0},
      {"b*", "ab", -1, -1},  // anchored at the start
      {"*.*", "README", 0, 0},  // "*.*" stands for every name
      {"*.*", "a.b", 0, 0},
      {"*.*", "", 0, 0},
      {"x*.*", "xy", -1, -1},  // only the plain "*.*" is special
      {"?", "", -1, -1},
      {"?", "a", 0, 0},
      {"?", "ab", -1, -1},
      {"a?c", "abc", 0, 0},
      {"a*b*c", "aXbYc", 0, 0},
      {"a*b*c", "aXbYcZ", -1, -1},
      {"*", "", 0, 0},
      {"", "", 0, 0},
      {"", "a", -1, -1},
      {"**a", "a", 0, 0},
      {"*a*b", "xxaxxbxb", 0, 0},
      {"*ab", "aab", 0, 0},
      {"a*", "a", 0, 0},
      {"*?", "", -1, -1},
      {"?*.c", ".c", -1, -1},
      {"*.tx?", "a.txt", 0, 0},
      {"*.JPG", "photo.jpg", -1, 0},
      {"thumb*", "Thumbs.jpg", -1, 0},
      {"?", "\xC3\xA9", -1, -1},   // "?" is one byte of a two-byte character
      {"??", "\xC3\xA9", 0, 0},
      {"\xC3\x89", "\xC3\xA9", -1, -1},  // only ASCII letters fold
      {"my file*.doc", "my file1.doc", 0, 0},
      {"a\nb*", "a\nbc", 0, 0},
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(WildcardMatch(c.mask, c.text), c.caseSensitive) << c.mask << " / " << c.text;
    EXPECT_EQ(WildcardMatchNoCase(c.mask, c.text), c.noCase) << c.mask << " / " << c.text;
  }
}

TEST(WildcardMatch, ManyStarsAgainstALongNameFinishAtOnce) {
  const std::string text(5000, 'a');
  // A chain of '*a' ending in '*b' against 5000 letters: trying every way to share the text among
  // the stars could not finish, so the matcher must settle the case otherwise.
  const std::string mask = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  EXPECT_EQ(WildcardMatch(mask, text), -1);
  EXPECT_EQ(WildcardMatchNoCase(mask, text), -1);
  EXPECT_EQ(WildcardMatch(mask, text + "b"), 0);
}

// The recursive definition: "*" tries the rest of the mask at every position up to the end.
bool RecursiveMatch(const char* mask, const char* text) {
  // A trailing star accepts whatever is left; the loop also tries the rest of the mask at the
  // terminator before giving up.
  if (*mask == '*') {
    if (mask[1] == '\0') return true;
    for (const char* t = text;; ++t) {
      if (RecursiveMatch(mask + 1, t)) return true;
      if (*t == '\0') return false;
    }
  }
  if (*mask == '?') return *text != '\0' && RecursiveMatch(mask + 1, text + 1);
  if (*mask != *text) return false;
  // Equal terminators return true only when mask and text end together, so the mask must use up
  // the whole text.
  return *mask == '\0' || RecursiveMatch(mask + 1, text + 1);
}

TEST(WildcardMatch, AgreesWithTheRecursiveDefinitionOnEveryShortMaskAndText) {
  const std::string maskAlphabet = "ab*?";
  const std::string textAlphabet = "ab";
  std::vector<std::string> masks{""};
  std::vector<std::string> texts{""};
  // grow appends to the vector it walks by index, so each word one letter longer is built from a
  // shorter one, shortest first, and indexing stays valid as the vector grows.
  const std::function<void(std::vector<std::string>&, const std::string&, size_t)> grow =
      [](std::vector<std::string>& out, const std::string& alphabet, size_t maxLen) {
        for (size_t i = 0; i < out.size(); ++i)
          if (out[i].size() < maxLen)
            for (char c : alphabet) out.push_back(out[i] + c);
      };
  grow(masks, maskAlphabet, 5);
  grow(texts, textAlphabet, 6);
  int compared = 0;
  for (const std::string& mask : masks) {
    for (const std::string& text : texts) {
      // The alphabets hold no '.', so the special '*.*' case never arises and the plain definition
      // applies.
      ASSERT_EQ(MatchWildcardBytes(mask, text, false), RecursiveMatch(mask.c_str(), text.c_str()))
          << "mask " << mask << " text " << text;
      ++compared;
    }
  }
  // 1365 masks of up to five symbols times 127 texts of up to six letters gives 173355 pairs.
  EXPECT_GT(compared, 100000);
}

}  // namespace
