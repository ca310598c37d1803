// The new-project wizard: each step's checks, navigation, and the project it writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <ostream>
#include <string>

#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "settings/ProjectDefaultsSettings.h"
#include "settingsui/WizardPropPageFileTypes.h"
#include "settingsui/WizardPropPagePaths.h"
#include "settingsui/WizardPropPageStart.h"
#include "settingsui/WizardPropPageTemplates.h"
#include "settingsui/WizardPropSheet.h"
#include "settingsui/WizardShellTreeCtrl.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/ProjectChecks.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

// Puts a line straight into the paths page's list, without AddPath and its duplicate check, so a
// test can feed padded, blank or repeated text. The list owns the item, and it is returned for
// tests that want to change it.
QListWidgetItem* AddLine(CWizardPropPagePaths* page, const QString& text) {
  auto* item = new QListWidgetItem(text);
  page->List()->addItem(item);
  return item;
}

/** Steps through the wizard as a user would: Next on each page, then Finish. */
void RunThrough(CWizardPropSheet& wizard) {
  wizard.restart();
  // Three Next steps from the first page should reach the start page. The going-back test shows
  // the order: the paths page is second and file types is third. A page whose check refuses keeps
  // the wizard where it is, and the assertion below then fails.
  for (int step = 0; step < 3; ++step) wizard.next();
  ASSERT_EQ(wizard.currentPage(), wizard.StartPage());
  // Finish is not pressed. The start page's own check is run, and each test then calls
  // ApplyToProject itself.
  ASSERT_TRUE(wizard.StartPage()->validatePage());
}

// One row of the template table: the index of the template to choose, and the match options
// ApplyToProject should then write.
struct TemplateCase {
  int chosen;
  CFileMatchOptions expected;
};

// Lets gtest print a failing row as "template 1" instead of the struct's raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << "template " << c.chosen; }

// Builds the expected options with MatchLastMod at 0, so each row also checks that the template
// clears a last-modified match.
CFileMatchOptions Match(int32_t names, int32_t sizes, int32_t contents, int32_t hash) {
  CFileMatchOptions o;
  o.MatchFileNames = names;
  o.MatchFileSizes = sizes;
  o.MatchContents = contents;
  o.MatchHashType = hash;
  o.MatchLastMod = 0;
  return o;
}

class WizardTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(WizardTemplates, TheChosenTemplateSetsTheMatchOptions) {
  CWizardPropSheet wizard;
  // Index 0 is chosen by the quick scan handler and index 2 by the strong scan handler.
  switch (GetParam().chosen) {
    case 0: wizard.TemplatesPage()->OnQuickScanClicked(); break;
    case 1: break;  // chosen when the page is made
    case 2: wizard.TemplatesPage()->OnStrongScanClicked(); break;
  }
  EXPECT_EQ(wizard.TemplatesPage()->ChosenTemplate(), GetParam().chosen);
  // Only the chosen template's frame is boxed. For chosen 2 the frames are NoFrame, NoFrame, Box.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(wizard.TemplatesPage()->TemplateFrame(i)->frameShape(),
              i == GetParam().chosen ? QFrame::Box : QFrame::NoFrame);
  CProjectSettings project;
  // Hash type 3 and last-modified 1 match none of the rows, so equality below shows that every
  // field was written.
  project.MatchOptions = Match(0, 0, 0, 3);
  project.MatchOptions.MatchLastMod = 1;
  ASSERT_TRUE(wizard.ApplyToProject(project));
  EXPECT_EQ(project.MatchOptions, GetParam().expected);
}

// Quick matches names and sizes, standard adds contents, and strong matches sizes, contents and
// hash type 1, but not names.
INSTANTIATE_TEST_SUITE_P(Table, WizardTemplates,
                         ::testing::Values(TemplateCase{0, Match(1, 1, 0, 0)}, TemplateCase{1, Match(1, 1, 1, 0)},
                                           TemplateCase{2, Match(0, 1, 1, 1)}),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           // The test names are quick, standard and strong.
                           if (info.param.chosen == 0) return std::string("quick");
                           return std::string(info.param.chosen == 2 ? "strong" : "standard");
                         });

TEST(WizardPropSheet, FinishWritesEveryChoiceIntoANewProject) {
  TempDir dir;
  const std::string a = dir / "a";
  const std::string b = dir / "b";
  dir.WriteFile("a/x", "x");
  dir.WriteFile("b/y", "y");
  CProjectDefaultsSettings& defaults = CProjectDefaultsSettings::GetInstance();
  // Of the exclusion defaults only the Windows folder is on, so the excluded list should hold just
  // that folder.
  defaults.SetExcludeWinDir(1);
  defaults.SetExcludeProgFilesDir(0);
  defaults.SetExcludeWinSysDir(0);
  defaults.SetExcludeTempInetDir(0);
  defaults.SetAddFixedDrives(1);

  int newProjectCalls = 0;
  // The callback counts how often the wizard starts a new project. Answering true lets
  // ApplyToProject go on.
  CWizardPropSheet wizard("工程向导", nullptr, [&] {
    ++newProjectCalls;
    return true;
  });
  EXPECT_EQ(wizard.windowTitle(), "工程向导");
  AddLine(wizard.PathsPage(), QString::fromStdString(a));
  // With the lines a, padded b, blank and "a/", ScanPaths comes out as {a, b}. Padding is trimmed,
  // the blank line is dropped and "a/" is not taken as another folder.
  AddLine(wizard.PathsPage(), "  " + QString::fromStdString(b) + "  ");
  AddLine(wizard.PathsPage(), "   ");
  AddLine(wizard.PathsPage(), QString::fromStdString(a) + "/");
  wizard.FileTypesPage()->MasksEdit()->setText("  *.txt;*.doc  ");
  wizard.FileTypesPage()->CaseCheck()->setChecked(true);
  wizard.StartPage()->SystemCheck()->setChecked(true);
  wizard.StartPage()->ZeroLengthCheck()->setChecked(false);
  RunThrough(wizard);

  CProjectSettings project;
  // Old scan and excluded paths are there beforehand, so the expectations show that the lists are
  // replaced, not added to.
  project.ScanPaths.Add("/old", 1);
  project.ExcludedPaths.Add("/old-excluded", 1);
  ASSERT_TRUE(wizard.ApplyToProject(project));
  EXPECT_EQ(newProjectCalls, 1);
  EXPECT_EQ(project.ScanPaths.Paths(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(project.ScanPaths.Flags(), (std::vector<uint32_t>{1, 1}));
  std::string windowsFolder;
  // The Windows folder is found as the program finds it, through CSIDL_WINDOWS.
  ASSERT_TRUE(CFileUtil::GetSpecialFolderPath(CSIDL_WINDOWS, windowsFolder));
  EXPECT_EQ(project.ExcludedPaths.Paths(), std::vector<std::string>{windowsFolder});
  EXPECT_EQ(project.ExcludedPaths.Flags(), std::vector<uint32_t>{1});
  EXPECT_EQ(project.Filter.SearchMask, "*.txt;*.doc");
  EXPECT_EQ(project.Filter.MasksCaseSensitive, 1);
  EXPECT_EQ(project.Filter.SearchSystemFolders, 1);
  // Hidden files stay at the start page's default (off) and subfolders at theirs (on). The
  // unchecked zero-length box gives SkipZeroLengthFiles 0.
  EXPECT_EQ(project.Filter.SearchHiddenFilesFolders, 0);
  EXPECT_EQ(project.Filter.SearchSubFolders, 1);
  EXPECT_EQ(project.Filter.SkipZeroLengthFiles, 0);
}

TEST(WizardPropSheet, ADeclinedNewProjectLeavesTheProjectUntouched) {
  // The callback declines the new project, so ApplyToProject answers false.
  CWizardPropSheet wizard("工程向导", nullptr, [] { return false; });
  AddLine(wizard.PathsPage(), "/data");
  RunThrough(wizard);
  CProjectSettings project;
  project.ScanPaths.Add("/kept", 0);
  project.Filter.SearchMask = "*.jpg";
  project.MatchOptions.MatchLastMod = 1;
  // The snapshot is taken before the call, so any change to the project shows.
  const ProjectContents before = ContentsOf(project);
  EXPECT_FALSE(wizard.ApplyToProject(project));
  ExpectSameProject(project, before);
  EXPECT_EQ(project.Filter.SearchMask, "*.jpg");
}

TEST(WizardPropPagePaths, NextNeedsAtLeastOneFolderAfterTrimming) {
  const struct {
    QStringList lines;
    bool accepted;
  } cases[] = {{{}, false}, {{"   ", ""}, false}, {{"  /a  ", "", "   "}, true}};
  for (const auto& c : cases) {
    // Each case gets fresh prompts, so OnlyText sees only that case's message.
    CFakePrompts prompts;
    CWizardPropPagePaths page;
    for (const QString& line : c.lines) AddLine(&page, line);
    // A failing case is printed as its lines joined by '|'.
    EXPECT_EQ(page.validatePage(), c.accepted) << c.lines.join('|').toStdString();
    if (c.accepted) {
      EXPECT_TRUE(prompts.messages.empty());
      // The accepted folder comes back trimmed, with the blank lines dropped.
      EXPECT_EQ(page.Paths(), QStringList{"/a"});
    } else {
      EXPECT_EQ(prompts.OnlyText(), "需要最少一个文件系统路径。");
    }
  }
}

TEST(WizardPropPagePaths, AddTakesTheTreesFolderOnceAndComparesExactly) {
  TempDir dir;
  dir.WriteFile("Photos/x", "x");
  // The two folders differ only in case. On a case-sensitive file system they are two folders.
  dir.WriteFile("photos/y", "y");
  CFakePrompts prompts;
  CWizardPropPagePaths page;
  // With no folder selected in the tree, nothing is added and no message is shown (the check after
  // the two adds covers that).
  page.OnAddPath();  // nothing selected in the tree
  EXPECT_EQ(page.List()->count(), 0);

  ASSERT_TRUE(page.Tree()->SelectFolder(QString::fromStdString(dir / "Photos")));
  page.OnAddPath();
  ASSERT_TRUE(page.Tree()->SelectFolder(QString::fromStdString(dir / "photos")));
  page.OnAddPath();  // another folder on this platform
  EXPECT_EQ(page.List()->count(), 2);
  EXPECT_TRUE(prompts.messages.empty());

  // A trailing slash still counts as the listed folder, so the path is refused with a message and
  // the count stays 2.
  page.AddPath(QString::fromStdString(dir / "Photos") + "/");
  EXPECT_EQ(prompts.OnlyText(), "路径已经在文件夹列表存在。");
  EXPECT_EQ(page.List()->count(), 2);
  EXPECT_TRUE(page.IsPathListed(QString::fromStdString(dir / "photos")));
  // Listing is compared exactly: "PHOTOS" differs in case from both listed folders.
  EXPECT_FALSE(page.IsPathListed(QString::fromStdString(dir / "PHOTOS")));
}

TEST(WizardPropPagePaths, RemoveDeletesOnlyTheSelectedLine) {
  CWizardPropPagePaths page;
  AddLine(&page, "/a");
  AddLine(&page, "/b");
  page.List()->clearSelection();
  // With no selection and no current row, Remove has nothing to act on.
  page.List()->setCurrentRow(-1);
  page.OnRemovePath();
  EXPECT_EQ(page.List()->count(), 2);
  // Row 0 is "/a", so only "/b" is left.
  page.List()->setCurrentRow(0);
  page.OnRemovePath();
  ASSERT_EQ(page.List()->count(), 1);
  EXPECT_EQ(page.List()->item(0)->text(), "/b");
}

TEST(WizardPropPageFileTypes, EmptyMasksAreRefusedWithTheFocusInTheEdit) {
  // A mask made of spaces is refused like an empty one.
  for (const char* text : {"", "   "}) {
    CFakePrompts prompts;
    CWizardPropPageFileTypes page;
    page.MasksEdit()->setText(text);
    EXPECT_FALSE(page.validatePage());
    EXPECT_EQ(prompts.OnlyText(), "在处理前请指定一个或多个文件类型。");
    EXPECT_EQ(page.focusWidget(), page.MasksEdit());
    // The whole text is selected in the edit, so typing replaces it. For "" the selection is "".
    EXPECT_EQ(page.MasksEdit()->selectedText(), text);
  }
}

TEST(WizardPropPageFileTypes, MasksAreTakenTrimmedAndEverythingStaysWhenUntouched) {
  CWizardPropPageFileTypes page;
  // The edit starts with "*.*" and the case box unchecked, which the page takes as they are.
  EXPECT_EQ(page.MasksEdit()->text(), "*.*");
  ASSERT_TRUE(page.validatePage());
  EXPECT_EQ(page.Masks(), "*.*");
  EXPECT_EQ(page.CaseSensitive(), 0);
  page.MasksEdit()->setText(" *.mp3 ");
  page.CaseCheck()->setChecked(true);
  ASSERT_TRUE(page.validatePage());
  EXPECT_EQ(page.Masks(), "*.mp3");
  EXPECT_EQ(page.CaseSensitive(), 1);
}

TEST(WizardPropPageFileTypes, APresetReplacesTheMasksUnlessItIsEmpty) {
  CWizardPropPageFileTypes page;
  page.MasksEdit()->setText("*.old");
  // A picker that answers an empty string counts as cancelled, and the masks stay.
  page.SetPresetPicker([](QWidget*) { return QString(); });
  page.OnPresets();
  EXPECT_EQ(page.MasksEdit()->text(), "*.old");
  page.SetPresetPicker([](QWidget*) { return QString("*.jpg;*.png"); });
  page.OnPresets();
  EXPECT_EQ(page.MasksEdit()->text(), "*.jpg;*.png");
}

TEST(WizardPropSheet, GoingBackKeepsWhatWasEnteredAndNextTakesItAgain) {
  CWizardPropSheet wizard;
  AddLine(wizard.PathsPage(), "/first");
  wizard.restart();
  wizard.next();
  // Two Next steps from the first page reach file types. The paths page's check ran on the way and
  // took "/first".
  wizard.next();
  ASSERT_EQ(wizard.currentPage(), wizard.FileTypesPage());
  EXPECT_EQ(wizard.PathsPage()->Paths(), QStringList{"/first"});
  wizard.FileTypesPage()->MasksEdit()->setText("*.png");
  // Back keeps both pages' entries. The next Next checks the paths page again, so it takes
  // "/second" too.
  wizard.back();
  ASSERT_EQ(wizard.currentPage(), wizard.PathsPage());
  AddLine(wizard.PathsPage(), "/second");
  wizard.next();
  EXPECT_EQ(wizard.FileTypesPage()->MasksEdit()->text(), "*.png");
  EXPECT_EQ(wizard.PathsPage()->Paths(), (QStringList{"/first", "/second"}));
}

TEST(WizardPropSheet, TheStartPageBeginsWithItsDefaultSwitches) {
  CWizardPropSheet wizard;
  CWizardPropPageStart* page = wizard.StartPage();
  // System and hidden folders are off by default, while subfolders and skipping zero-length files
  // are on.
  EXPECT_FALSE(page->SystemCheck()->isChecked());
  EXPECT_FALSE(page->HiddenCheck()->isChecked());
  EXPECT_TRUE(page->SubFoldersCheck()->isChecked());
  EXPECT_TRUE(page->ZeroLengthCheck()->isChecked());
}

}  // namespace
