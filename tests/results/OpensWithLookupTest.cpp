// The program that opens a file, from mimeapps.list, desktop files and mimeinfo.cache built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/FileProperties.h"
#include "results/OpensWithLookup.h"
#include "results/PropertiesText.h"
#include "tests/results/PropertiesFixture.h"
#include "tests/support/TempDir.h"

namespace {

class OpensWithLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("data/applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=editor %f\n");
    m_dir.WriteFile("data/applications/viewer.desktop", "[Desktop Entry]\nName = Image Viewer\n");
    m_dir.WriteFile("data/applications/gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
    m_dir.WriteFile("data/applications/nameless.desktop", "[Desktop Entry]\nType=Application\n");
    m_dir.WriteFile("data/applications/pdf.desktop", "[Desktop Entry]\nName=Reader; Pro\n");
  }
  COpensWithLookup MakeLookup() const { return COpensWithLookup({m_dir / "config"}, {m_dir / "data"}); }
  TempDir m_dir;
};

TEST_F(OpensWithLookupTest, FindsTheProgramByTypeFromEachSource) {
  m_dir.WriteFile("config/mimeapps.list",
                  "[Added Associations]\nimage/png=viewer.desktop;\n"
                  "[Default Applications]\n# comment\ntext/plain=missing.desktop;editor.desktop;\n"
                  "image/jpeg=gone.desktop;\napplication/x-shellscript=nameless.desktop\n");
  m_dir.WriteFile("data/applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=pdf.desktop;\n");
  COpensWithLookup lookup = MakeLookup();
  struct Case {
    std::string file;
    std::string program;
  };
  const std::vector<Case> cases = {
      {"/x/readme.txt", "Text Editor"},     // default list, first entry not installed
      {"/x/main.c", "Text Editor"},         // C source falls back to its ancestor text/plain
      {"/x/photo.png", "Image Viewer"},     // added association
      {"/x/photo.jpg", ""},                 // the only program is hidden
      {"/x/run.sh", "nameless.desktop"},    // a desktop file without a name gives its id
      {"/x/book.pdf", "Reader; Pro"},       // mimeinfo.cache; a name is no list
      {"/x/blob.unknownext", ""},           // no type at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(lookup.ProgramForFile(c.file), c.program);
  }
}

TEST_F(OpensWithLookupTest, UserConfigurationWinsOverTheSystemsAndConfigureForgetsTheCache) {
  m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
  m_dir.WriteFile("data/applications/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop\n");
  COpensWithLookup lookup = MakeLookup();
  EXPECT_EQ(lookup.ProgramForMimeType("text/plain"), "Image Viewer");
  lookup.Configure({m_dir / "elsewhere"}, {m_dir / "data"});
  EXPECT_EQ(lookup.ProgramForMimeType("text/plain"), "Text Editor");
}

TEST_F(OpensWithLookupTest, DesktopIdsCannotReachOutsideTheApplicationsFolders) {
  m_dir.WriteFile("secret.desktop", "[Desktop Entry]\nName=Outside\n");
  m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=../../secret.desktop;\n");
  EXPECT_EQ(MakeLookup().ProgramForMimeType("text/plain"), "");
}

TEST_F(OpensWithLookupTest, PropertiesTextNamesTheProgramOrTheUnknownOne) {
  props_test::FixEnvironment(m_dir);
  const std::string path = m_dir.WriteFile("files/readme.txt", "x");
  CFileProperties record;
  ASSERT_TRUE(record.Load(path));
  EXPECT_NE(BuildPropertiesText(record).find("\r\nOpens with: 未知程序\r\n"), std::string::npos);
  m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop\n");
  COpensWithLookup::GetInstance().Configure({m_dir / "config"}, {m_dir / "data"});
  EXPECT_NE(BuildPropertiesText(record).find("\r\nOpens with: Text Editor\r\n"), std::string::npos);
}

}  // namespace
