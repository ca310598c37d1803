// The project settings dialog: the match options shown, the sizes/contents rule, the refusal of no criterion.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <ostream>

#include "engine/ProjectSettings.h"
#include "settingsui/SettingsFileMatchDlg.h"
#include "settingsui/SettingsProjectDlg.h"
#include "tests/support/FakePrompts.h"

namespace {

// The arguments are given in the order names, sizes, last modified, contents, hash type.
CFileMatchOptions Options(int32_t names, int32_t sizes, int32_t lastMod, int32_t contents, int32_t hash) {
  CFileMatchOptions o;
  o.MatchFileNames = names;
  o.MatchFileSizes = sizes;
  o.MatchLastMod = lastMod;
  o.MatchContents = contents;
  o.MatchHashType = hash;
  return o;
}

// stored is what the project holds before the dialog opens, and saved is what OK must leave in it.
// The page's checkboxes are compared with saved, since the page shows the values it will save.
// checkedRadio is compared with the HashType values; the table pairs 0, 1, 2 and 3 with CRC32,
// MD5, Adler32 and SHA1.
struct LoadSaveCase {
  const char* name;
  CFileMatchOptions stored;
  bool contentsEnabled;
  int checkedRadio;
  CFileMatchOptions saved;
};

// Makes gtest print only the case name.
void PrintTo(const LoadSaveCase& c, std::ostream* os) { *os << c.name; }

class FileMatchLoadSave : public ::testing::TestWithParam<LoadSaveCase> {};

TEST_P(FileMatchLoadSave, OkSavesWhatThePageShowed) {
  const LoadSaveCase& c = GetParam();
  CProjectSettings project;
  project.MatchOptions = c.stored;
  CSettingsProjectDlg dlg(project);
  CSettingsFileMatchDlg* page = dlg.FileMatchPage();
  EXPECT_EQ(page->NamesCheck()->isChecked(), c.saved.MatchFileNames != 0);
  EXPECT_EQ(page->SizesCheck()->isChecked(), c.saved.MatchFileSizes != 0);
  EXPECT_EQ(page->LastModCheck()->isChecked(), c.saved.MatchLastMod != 0);
  EXPECT_EQ(page->ContentsCheck()->isChecked(), c.saved.MatchContents != 0);
  EXPECT_EQ(page->ContentsCheck()->isEnabled(), c.contentsEnabled);
  // Exactly one radio matches checkedRadio, and all the others must be unchecked.
  for (HashType type : {HASH_CRC32, HASH_MD5, HASH_ADLER32, HASH_SHA1})
    EXPECT_EQ(page->HashRadio(type)->isChecked(), type == c.checkedRadio) << type;
  dlg.accept();
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(project.MatchOptions, c.saved);
}

// "ContentsWithoutSizes": when sizes are off, contents are shown unchecked and disabled, and saved
// as 0. A hash of 7 or -1 shows CRC32 and is saved as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FileMatchLoadSave,
    ::testing::Values(LoadSaveCase{"Defaults", Options(1, 1, 0, 1, 0), true, 0, Options(1, 1, 0, 1, 0)},
                      LoadSaveCase{"Adler", Options(0, 1, 1, 1, 2), true, 2, Options(0, 1, 1, 1, 2)},
                      LoadSaveCase{"Md5", Options(1, 1, 0, 0, 1), true, 1, Options(1, 1, 0, 0, 1)},
                      LoadSaveCase{"Sha1", Options(0, 0, 1, 0, 3), false, 3, Options(0, 0, 1, 0, 3)},
                      LoadSaveCase{"ContentsWithoutSizes", Options(1, 0, 0, 1, 0), false, 0, Options(1, 0, 0, 0, 0)},
                      LoadSaveCase{"UnknownHashShowsCrc32", Options(1, 1, 0, 1, 7), true, 0, Options(1, 1, 0, 1, 0)},
                      LoadSaveCase{"NegativeHashShowsCrc32", Options(1, 1, 0, 1, -1), true, 0,
                                   Options(1, 1, 0, 1, 0)}),
    [](const ::testing::TestParamInfo<LoadSaveCase>& info) { return std::string(info.param.name); });

// Unchecking sizes clears contents and disables them. Checking sizes again enables contents but
// does not restore their check.
TEST(SettingsProjectDlg, UncheckingSizesUnchecksAndDisablesContents) {
  CProjectSettings project;
  project.MatchOptions = Options(1, 1, 0, 1, 0);
  CSettingsProjectDlg dlg(project);
  CSettingsFileMatchDlg* page = dlg.FileMatchPage();
  page->SizesCheck()->click();
  EXPECT_FALSE(page->ContentsCheck()->isChecked());
  EXPECT_FALSE(page->ContentsCheck()->isEnabled());
  page->SizesCheck()->click();
  EXPECT_TRUE(page->ContentsCheck()->isEnabled());
  EXPECT_FALSE(page->ContentsCheck()->isChecked());
}

TEST(SettingsProjectDlg, NoCriterionIsRefusedAndNothingIsSaved) {
  CFakePrompts prompts;
  CProjectSettings project;
  project.MatchOptions = Options(1, 1, 0, 1, 2);
  CSettingsProjectDlg dlg(project);
  CSettingsFileMatchDlg* page = dlg.FileMatchPage();
  // Unchecking sizes also clears contents, and last modified was already off. No criterion is
  // left, because the hash choice alone does not count as one.
  page->NamesCheck()->click();
  page->SizesCheck()->click();
  page->HashRadio(HASH_SHA1)->click();
  dlg.accept();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "最少启用一个文件压缩方法。");
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::NoIcon);
  // The refusal keeps the dialog open and leaves the project untouched, both now and after a later
  // Cancel.
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(project.MatchOptions, Options(1, 1, 0, 1, 2));
  dlg.reject();
  EXPECT_EQ(project.MatchOptions, Options(1, 1, 0, 1, 2));
}

// Last modified alone is enough to accept.
TEST(SettingsProjectDlg, OnlyLastModifiedIsEnough) {
  CFakePrompts prompts;
  CProjectSettings project;
  project.MatchOptions = Options(0, 0, 1, 0, 0);
  CSettingsProjectDlg dlg(project);
  dlg.accept();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(SettingsProjectDlg, CancelLeavesTheProjectAsItWas) {
  CProjectSettings project;
  project.MatchOptions = Options(1, 1, 0, 1, 0);
  CSettingsProjectDlg dlg(project);
  dlg.FileMatchPage()->NamesCheck()->click();
  dlg.FileMatchPage()->LastModCheck()->click();
  dlg.FileMatchPage()->HashRadio(HASH_MD5)->click();
  dlg.reject();
  EXPECT_EQ(project.MatchOptions, Options(1, 1, 0, 1, 0));
}

TEST(SettingsProjectDlg, ChosenValuesAreSavedOnOk) {
  CProjectSettings project;
  project.MatchOptions = Options(1, 1, 0, 1, 0);
  CSettingsProjectDlg dlg(project);
  dlg.FileMatchPage()->NamesCheck()->click();
  dlg.FileMatchPage()->LastModCheck()->click();
  dlg.FileMatchPage()->HashRadio(HASH_SHA1)->click();
  dlg.accept();
  EXPECT_EQ(project.MatchOptions, Options(0, 1, 1, 1, 3));
}

// Built without a project, the dialog edits the shared project instance, and OK writes back to it.
TEST(SettingsProjectDlg, EditsTheOpenProjectByDefault) {
  CProjectSettings::GetInstance().MatchOptions = Options(0, 1, 0, 1, 1);
  CSettingsProjectDlg dlg;
  EXPECT_TRUE(dlg.FileMatchPage()->HashRadio(HASH_MD5)->isChecked());
  dlg.FileMatchPage()->HashRadio(HASH_ADLER32)->click();
  dlg.accept();
  EXPECT_EQ(CProjectSettings::GetInstance().MatchOptions, Options(0, 1, 0, 1, 2));
}

TEST(SettingsProjectDlg, CaptionsAreTheEnglishTexts) {
  CSettingsProjectDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Project Settings");
  // The dialog has a single tab.
  ASSERT_EQ(dlg.Tabs()->count(), 1);
  EXPECT_EQ(dlg.Tabs()->tabText(0), "File Matching");
}

}  // namespace
