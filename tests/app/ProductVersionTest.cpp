// The version text: blanks removed and commas made full stops, as the title, the About box and the release
// notes show it.
#include <gtest/gtest.h>

#include "app/ProductVersion.h"
#include "platform/FileUtil.h"
#include "tests/support/TempDir.h"

TEST(ProductVersion, NormalizesTheVersionBlockNotation) {
  EXPECT_EQ(NormalizeVersionText("1, 2, 0, 15"), "1.2.0.15");
  EXPECT_EQ(NormalizeVersionText(" 2 ,0,1 , 7 "), "2.0.1.7");
  EXPECT_EQ(NormalizeVersionText("3.1"), "3.1");
  EXPECT_EQ(NormalizeVersionText(""), "");
}

TEST(ProductVersion, TheReleaseNotesTheProgramShipsNameTheVersionItShows) {
  const std::string notes = TempDir::ReadFile(CFileUtil::GetAppFilePath("ReleaseNotes.htm"));
  ASSERT_FALSE(notes.empty());
  EXPECT_NE(notes.find("<h2>版本 " + GetProductVersion() + "</h2>"), std::string::npos) << GetProductVersion();
}
