// The version text: blanks removed and commas made full stops, as the title and About box show it.
#include <gtest/gtest.h>

#include "app/ProductVersion.h"

TEST(ProductVersion, NormalizesTheVersionBlockNotation) {
  EXPECT_EQ(NormalizeVersionText("1, 2, 0, 15"), "1.2.0.15");
  EXPECT_EQ(NormalizeVersionText(" 2 ,0,1 , 7 "), "2.0.1.7");
  EXPECT_EQ(NormalizeVersionText("3.1"), "3.1");
  EXPECT_EQ(NormalizeVersionText(""), "");
}

TEST(ProductVersion, ProgramVersionIsFourNumbers) {
  const std::string version = GetProductVersion();
  int dots = 0;
  for (const char c : version) {
    if (c == '.') ++dots;
    else EXPECT_TRUE(c >= '0' && c <= '9') << version;
  }
  EXPECT_EQ(dots, 3) << version;
}
