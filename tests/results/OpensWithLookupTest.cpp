// The program that opens a file, as GIO answers from the private test desktop's associations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/FileProperties.h"
#include "results/OpensWithLookup.h"
#include "results/PropertiesText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"

namespace {

TEST(OpensWithLookupTest, TheDesktopsDefaultProgramNamesTheFilesOfItsTypeAndItsSubtypes) {
  test_desktop::Home();
  COpensWithLookup& lookup = COpensWithLookup::GetInstance();
  struct Case {
    std::string file;
    std::string program;
  };
  const std::vector<Case> cases = {
      {"/x/readme.txt", test_desktop::kTextEditorName},  // the declared default for text/plain
      {"/x/main.c", test_desktop::kTextEditorName},      // C source falls back to its parent text/plain
      {"/x/photo.png", ""},                              // no program declared for the type
      {"/x/blob.unknownext", ""},                        // no type at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(lookup.ProgramForFile(c.file), c.program);
  }
}

TEST(OpensWithLookupTest, PropertiesTextNamesTheProgramOrTheUnknownOne) {
  test_desktop::Home();
  TempDir dir;
  CFileProperties text;
  ASSERT_TRUE(text.Load(dir.WriteFile("readme.txt", "x")));
  EXPECT_NE(BuildPropertiesText(text).find("\r\nOpens with: " + std::string(test_desktop::kTextEditorName) + "\r\n"),
            std::string::npos);
  CFileProperties picture;
  ASSERT_TRUE(picture.Load(dir.WriteFile("photo.png", "x")));
  EXPECT_NE(BuildPropertiesText(picture).find("\r\nOpens with: 未知程序\r\n"), std::string::npos);
}

}  // namespace
