#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/AsciiText.h"

namespace {

// Only ASCII blanks go: a UTF-8 byte whose low seven bits are a tab (the last byte of "三", E4 B8 89) or
// a wide space (U+3000, U+00A0) stays, and line ends stay unless asked for (a file name may end in one).
TEST(AsciiText, TrimTakesOnlyTheGivenAsciiBlanksOffTheEnds) {
  const struct {
    std::string_view text;
    std::string_view blanks;
    std::string_view both;
    std::string_view left;
    std::string_view right;
  } cases[] = {
      {"  a b\t", kBlanks, "a b", "a b\t", "  a b"},
      {" \t ", kBlanks, "", "", ""},
      {"", kBlanks, "", "", ""},
      {" 三 ", kBlanks, "三", "三 ", " 三"},
      {"三", kBlanks, "三", "三", "三"},
      {"\xE3\x80\x80名称\xC2\xA0", kBlanks, "\xE3\x80\x80名称\xC2\xA0", "\xE3\x80\x80名称\xC2\xA0",
       "\xE3\x80\x80名称\xC2\xA0"},
      {" name\n", kBlanks, "name\n", "name\n", " name\n"},
      {"\r\n key = 值 \r\n", kWhiteSpace, "key = 值", "key = 值 \r\n", "\r\n key = 值"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.text, c.blanks), c.both) << c.text;
    EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << c.text;
    EXPECT_EQ(TrimRight(c.text, c.blanks), c.right) << c.text;
  }
  EXPECT_EQ(Trim(std::string(" \tplain\t ")), "plain");
}

TEST(AsciiText, TrimOfUtf16TextTakesOnlyAsciiBlanks) {
  const struct {
    std::u16string_view text;
    std::u16string_view both;
    std::u16string_view left;
    std::u16string_view right;
  } cases[] = {
      {u"\t 名称 \r\n", u"名称", u"名称 \r\n", u"\t 名称"},
      {u"\u3000x\u00A0", u"\u3000x\u00A0", u"\u3000x\u00A0", u"\u3000x\u00A0"},
      {u"\u0109\u0120x\u010A", u"\u0109\u0120x\u010A", u"\u0109\u0120x\u010A", u"\u0109\u0120x\u010A"},
      {u"\r\n", u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Trim(c.text, kWhiteSpace) == c.both);
    EXPECT_TRUE(TrimLeft(c.text, kWhiteSpace) == c.left);
    EXPECT_TRUE(TrimRight(c.text, kWhiteSpace) == c.right);
  }
}

// The letters next to the alphabet ("@[`{") and the bytes of UTF-8 letters ("É" is C3 89, "é" C3 A9) are not
// letters to fold: a fold that sets bit 5 of every byte would make them equal.
TEST(AsciiText, OnlyAsciiLettersFold) {
  EXPECT_EQ(LowerAscii("ReadMe.TXT"), "readme.txt");
  EXPECT_EQ(LowerAscii("@[`{AZ"), "@[`{az");
  EXPECT_EQ(LowerAscii("ÉCOLE Ä"), "École Ä");
  const struct {
    std::string_view a;
    std::string_view b;
    bool equal;
  } cases[] = {
      {"ReadMe.TXT", "readme.txt", true},
      {"", "", true},
      {"*.JPG", "*.jpg", true},
      {"a", "ab", false},
      {"É", "é", false},
      {"@", "`", false},
      {"[", "{", false},
      {"报告.CSV", "报告.csv", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(AsciiText, Utf16TextComparesWithBytesFoldingAsciiOnly) {
  EXPECT_TRUE(EqualsNoCase(u"StringFileInfo", "STRINGFILEINFO"));
  EXPECT_TRUE(EqualsNoCase(u"", ""));
  EXPECT_FALSE(EqualsNoCase(u"\u212A", "k"));  // the Kelvin sign is not a K here
  EXPECT_FALSE(EqualsNoCase(u"\u0141", "A"));  // nor is a character whose low byte is "A"
  EXPECT_FALSE(EqualsNoCase(u"Size", "Sizes"));
  EXPECT_FALSE(EqualsNoCase(u"@", "`"));
}

}  // namespace
