// The lower-case form of texts beyond ASCII, and the search in it, as the headings and the text filter use them.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "results/LowerCase.h"

namespace {

/** What the lower-case form is by definition: Unicode case mapping of the text read as UTF-8. */
std::string UnicodeLower(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

std::string Utf8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

TEST(LowerCase, EveryCharacterLowersAsUnicodeCaseMappingSays) {
  // Each character of the basic plane and beyond, between ASCII capitals, lowered and searched for.
  for (char32_t c = 0x80; c < 0x30000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string text = "AB" + Utf8(c) + "Cd";
    const std::string lower = UnicodeLower(text);
    ASSERT_EQ(LowerCaseUtf8(text), lower) << std::hex << static_cast<uint32_t>(c);
    ASSERT_TRUE(ContainsLowerCase(text, lower.substr(1))) << std::hex << static_cast<uint32_t>(c);
    ASSERT_TRUE(ContainsLowerCase(text, UnicodeLower(Utf8(c)))) << std::hex << static_cast<uint32_t>(c);
    ASSERT_FALSE(ContainsLowerCase(text, lower + "x")) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(LowerCase, TextsThatAreNotUtf8LowerAsTheirReplacementCharacters) {
  const std::string samples[] = {
      "bad\xFF name", "cut \xE4\xB8", "long \xE0\x80\x80 form", "half \xED\xA0\x80 pair", "\xE6\x96\x87\xE4",
      "\x80",         "ABC\xC3"};
  for (const std::string& text : samples) {
    EXPECT_EQ(LowerCaseUtf8(text), UnicodeLower(text)) << text;
    EXPECT_TRUE(ContainsLowerCase(text, UnicodeLower(text))) << text;
  }
  EXPECT_TRUE(ContainsLowerCase("bad\xFF NAME", "\xEF\xBF\xBD name"));
  EXPECT_FALSE(ContainsLowerCase("bad\xFF NAME", "\xFF"));
}

TEST(LowerCase, SearchingFindsTheLowerCaseTextAnywhereAndNothingElse) {
  struct Case {
    const char* text;
    const char* needle;
    bool found;
  };
  const Case cases[] = {
      {"README.TXT", "readme.txt", true},
      {"README.TXT", ".txt", true},
      {"README.TXT", "TXT", false},
      {"README.TXT", "", true},
      {"", "a", false},
      {"ab", "abc", false},
      {"aaab", "aab", true},
      {"文件夹/相册 2019", "相册 2019", true},
      {"文件.TXT", "文件.txt", true},
      {"ÄRGER.txt", "ärger", true},
      {"ÄRGER.txt", "Ärger", false},
      {"Straße", "strasse", false},
      {"Kelvin\xE2\x84\xAA", "kelvink", true},
      {"ＡＢＣ.dat", "ａｂｃ", true},
      {"（副本）", "（副本）", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainsLowerCase(c.text, c.needle), c.found) << c.text << " / " << c.needle;
}

}  // namespace
