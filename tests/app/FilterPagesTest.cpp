// Filter pages: load and save of each page, the date range kept to the second, size refusal, modified marks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>

#include "app/FilterAdvancedDlg.h"
#include "app/FilterMasksDlg.h"
#include "app/FilterModifiedDlg.h"
#include "app/FilterSizeDlg.h"
#include "app/HistoryComboBox.h"
#include "filetypes/FileTypeGroupDlg.h"
#include "filetypes/FileTypeGroupEditorDlg.h"
#include "filetypes/FileTypeGroupList.h"
#include "filetypes/FileTypeGroupStore.h"
#include "platform/FileUtil.h"
#include "tests/app/PaneTestSupport.h"
#include "tests/support/ComboItems.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusableUserData.h"

namespace {

// Project() and the marks count used below come from ProjectFixture; Filter() is a short name for
// the project's filter that the pages load and save.
class FilterPagesTest : public ::testing::Test, public ProjectFixture {
 protected:
  CFilterCriteria& Filter() { return Project().Filter; }
};

// One row per stored size class gives the expected radio id (-1 for none), the compare combo
// index, whether the custom size controls are enabled, and the class written back on save.
struct SizeCase {
  uint16_t sizeClass;
  int checked;
  int comboIndex;
  bool customEnabled;
  uint16_t savedClass;
};

TEST_F(FilterPagesTest, SizePageLoadsEachClassAndSavesItBack) {
  // Classes 0 to 3 check radios 1001 to 1004; classes 4 and 5 share radio 1005 and differ only by
  // combo index 0 or 1; class 9 is out of range, checks no radio and is saved as 0.
  const SizeCase cases[] = {
      {0, 1001, 0, false, 0}, {1, 1002, 0, false, 1}, {2, 1003, 0, false, 2}, {3, 1004, 0, false, 3},
      {4, 1005, 0, true, 4},  {5, 1005, 1, true, 5},  {9, -1, 1, false, 0},
  };
  CFilterSizeDlg page;
  for (const SizeCase& c : cases) {
    Filter().SizeMatchType = c.sizeClass;
    Filter().FileSizeKb = 2048;
    page.LoadFromSettings();
    EXPECT_EQ(page.CheckedRadio(), c.checked) << c.sizeClass;
    EXPECT_EQ(page.CompareCombo()->currentIndex(), c.comboIndex) << c.sizeClass;
    EXPECT_EQ(page.SizeEdit()->value(), 2048);
    EXPECT_EQ(page.SizeEdit()->isEnabled(), c.customEnabled) << c.sizeClass;
    EXPECT_EQ(page.CompareCombo()->isEnabled(), c.customEnabled) << c.sizeClass;
    // Writing 77 and 1 before the save proves the save writes the class; FileSizeKb is written
    // only when the custom controls are enabled and otherwise stays 1.
    Filter().SizeMatchType = 77;
    Filter().FileSizeKb = 1;
    page.SaveToSettings();
    EXPECT_EQ(Filter().SizeMatchType, c.savedClass) << c.sizeClass;
    EXPECT_EQ(Filter().FileSizeKb, c.customEnabled ? 2048 : 1) << c.sizeClass;
  }
}

// Clicking a class radio disables the size field but keeps its value; a mark comes only once
// PanesLoaded is set, and the project changes only at SaveToSettings.
TEST_F(FilterPagesTest, ChoosingASizeClassKeepsTheSizeAndMarksOnlyOncePanesAreLoaded) {
  Filter().SizeMatchType = 5;
  Filter().FileSizeKb = 4096;
  CFilterSizeDlg page;
  page.LoadFromSettings();
  page.Radio(CFilterSizeDlg::IDC_SIZE_SMALL)->click();
  EXPECT_EQ(marks, 0);
  EXPECT_FALSE(page.SizeEdit()->isEnabled());
  Project().PanesLoaded = 1;
  page.Radio(CFilterSizeDlg::IDC_SIZE_MEDIUM)->click();
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(Filter().SizeMatchType, 5);  // the project changes only when the page is saved
  page.SaveToSettings();
  EXPECT_EQ(Filter().SizeMatchType, 2);
  // A class without a custom size leaves FileSizeKb untouched on save, so 4096 survives.
  EXPECT_EQ(Filter().FileSizeKb, 4096);
}

TEST_F(FilterPagesTest, SizeBeyondTheFieldIsRefusedNeverWrapped) {
  Filter().SizeMatchType = 4;
  Filter().FileSizeKb = 0;
  CFilterSizeDlg page;
  page.LoadFromSettings();
  page.SizeEdit()->clear();
  TypeText(page.SizeEdit(), "2147483648");  // one more than the field holds: the last digit is refused
  page.SaveToSettings();
  // The field stops at its maximum, so the tenth digit is dropped and 214748364 is left, never a
  // wrapped negative number.
  EXPECT_EQ(Filter().FileSizeKb, 214748364);
  page.SizeEdit()->clear();
  TypeText(page.SizeEdit(), "99999999999");
  page.SaveToSettings();
  // For eleven typed digits the test only requires a value within 0 to kMaxSizeKb that matches the
  // field.
  EXPECT_GE(Filter().FileSizeKb, 0);
  EXPECT_LE(Filter().FileSizeKb, CFilterSizeDlg::kMaxSizeKb);
  EXPECT_EQ(Filter().FileSizeKb, page.SizeEdit()->value());
  page.SizeEdit()->clear();
  TypeText(page.SizeEdit(), "2147483647");
  page.SaveToSettings();
  // 2147483647, the largest 32-bit signed value, is accepted whole.
  EXPECT_EQ(Filter().FileSizeKb, 2147483647);
}

// Turns a local wall-clock time into seconds since the epoch, the form FromTime and ToTime are
// compared in.
int64_t LocalTime(int y, int m, int d, int h, int min, int s) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

TEST_F(FilterPagesTest, DatePageLoadsEachClassAndKeepsEarlierDatesForTheRelativeOnes) {
  CFilterModifiedDlg page;
  Filter().DateMatchType = 6;
  Filter().FromTime = LocalTime(2023, 3, 4, 10, 0, 0);
  Filter().ToTime = LocalTime(2023, 6, 7, 10, 0, 0);
  page.LoadFromSettings();
  EXPECT_EQ(page.CheckedRadio(), CFilterModifiedDlg::IDC_DATE_CUSTOM);
  EXPECT_EQ(page.KindCombo()->currentText(), "访问日期");
  EXPECT_EQ(page.FromPicker()->date(), QDate(2023, 3, 4));
  EXPECT_EQ(page.ToPicker()->date(), QDate(2023, 6, 7));
  EXPECT_TRUE(page.FromPicker()->isEnabled());

  page.FromPicker()->setDate(QDate(2019, 5, 5));
  // Classes 0 to 3 check radios 1010 to 1013, classes 4 to 6 share the custom radio 1014, and
  // classes 7 and 8 check none; only 1014 reloads and enables the pickers, other classes keep the
  // date shown, and classes above 6 save as 0.
  const int expected[] = {1010, 1011, 1012, 1013, 1014, 1014, 1014, -1, -1};
  for (uint16_t dateClass = 0; dateClass <= 8; ++dateClass) {
    Filter().DateMatchType = dateClass;
    Filter().FromTime = LocalTime(2020, 1, 1, 0, 0, 0);
    Filter().ToTime = LocalTime(2020, 1, 2, 0, 0, 0);
    const QDate shownBefore = page.FromPicker()->date();
    page.LoadFromSettings();
    EXPECT_EQ(page.CheckedRadio(), expected[dateClass]) << dateClass;
    EXPECT_EQ(page.FromPicker()->date(), expected[dateClass] == 1014 ? QDate(2020, 1, 1) : shownBefore) << dateClass;
    EXPECT_EQ(page.FromPicker()->isEnabled(), expected[dateClass] == 1014) << dateClass;
    page.SaveToSettings();
    EXPECT_EQ(Filter().DateMatchType, dateClass <= 6 ? dateClass : 0) << dateClass;
  }
}

// A load followed by a save must keep the stored seconds; a picker changes only the day, so moving
// 28 Apr 15:30:07 to 20 Apr keeps 15:30:07.
TEST_F(FilterPagesTest, AStoredRangeKeepsItsTimesAndAChosenDayKeepsTheTimeOfDay) {
  const int64_t from = LocalTime(2024, 4, 28, 15, 30, 7);
  const int64_t to = LocalTime(2024, 5, 1, 9, 15, 0);
  CFilterModifiedDlg page;
  for (uint16_t dateClass : {4, 5, 6}) {
    Filter().DateMatchType = dateClass;
    Filter().FromTime = from;
    Filter().ToTime = to;
    page.LoadFromSettings();
    page.SaveToSettings();
    EXPECT_EQ(Filter().FromTime, from) << dateClass;
    EXPECT_EQ(Filter().ToTime, to) << dateClass;
  }
  page.FromPicker()->setDate(QDate(2024, 4, 20));
  page.ToPicker()->setDate(QDate(2024, 6, 2));
  page.SaveToSettings();
  EXPECT_EQ(Filter().FromTime, LocalTime(2024, 4, 20, 15, 30, 7));
  EXPECT_EQ(Filter().ToTime, LocalTime(2024, 6, 2, 9, 15, 0));

  // A file written 1,000 s before the start of the range stays out of it.
  Filter().DateMatchType = 4;
  Filter().SearchMask = "*";
  // With the mask "*", only the date decides whether a file matches.
  ASSERT_TRUE(Filter().Prepare());
  struct stat st {};
  st.st_size = 10;
  const int64_t start = Filter().FromTime;
  // The start time itself is accepted, while a file 1000 s earlier is rejected.
  for (const auto& [mtime, accepted] : {std::pair{start - 1000, false}, std::pair{start, true}}) {
    st.st_mtime = mtime;
    EXPECT_EQ(Filter().TestFile("a.txt", st, mtime, 0), accepted) << mtime;
  }
}

// Loading a page never marks, even with PanesLoaded set; each user edit marks once, but only while
// PanesLoaded is set, and the mask reaches the project only when the page is saved.
TEST_F(FilterPagesTest, FillingThePagesMarksNothingButUserChangesDoOncePanesAreLoaded) {
  Filter().DateMatchType = 4;
  Filter().SizeMatchType = 4;
  Filter().FileSizeKb = 9;
  Filter().SearchMask = "*.doc";
  CFilterSizeDlg size;
  CFilterModifiedDlg date;
  CFilterMasksDlg masks;
  CFilterAdvancedDlg advanced;
  Project().PanesLoaded = 1;  // even while the flag is set, loading is not a change
  masks.LoadFromSettings();
  date.LoadFromSettings();
  size.LoadFromSettings();
  advanced.LoadFromSettings();
  EXPECT_EQ(marks, 0);
  EXPECT_EQ(masks.MaskCombo()->currentText(), "*.doc");

  Project().PanesLoaded = 0;
  // These edits still change the controls while marking nothing; the "x" typed here shows up in
  // the saved mask.
  TypeText(masks.MaskCombo()->lineEdit(), "x");
  date.ToPicker()->setDate(QDate(2021, 1, 1));
  advanced.Option(CFilterAdvancedDlg::IDC_SEARCH_HIDDEN)->click();
  EXPECT_EQ(marks, 0);

  Project().PanesLoaded = 1;
  TypeText(masks.MaskCombo()->lineEdit(), "y");
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(Filter().SearchMask, "*.doc");
  date.FromPicker()->setDate(QDate(2020, 1, 1));
  EXPECT_EQ(marks, 2);
  TypeText(size.SizeEdit(), "1");
  EXPECT_EQ(marks, 3);
  advanced.Option(CFilterAdvancedDlg::IDC_SKIP_ZERO_LENGTH)->click();
  EXPECT_EQ(marks, 4);
  masks.SaveToSettings();
  // The saved mask holds both "x", typed while PanesLoaded was 0, and "y", typed after it was set.
  EXPECT_EQ(Filter().SearchMask, "*.docxy");
}

TEST_F(FilterPagesTest, AdvancedPageRoundTripsEachSwitchAlone) {
  // Member pointers to the five switches, in the order of option ids 1016 to 1020.
  int32_t CFilterCriteria::*switches[] = {&CFilterCriteria::SearchSystemFolders, &CFilterCriteria::SearchHiddenFilesFolders,
                                          &CFilterCriteria::SearchSubFolders, &CFilterCriteria::MasksCaseSensitive,
                                          &CFilterCriteria::SkipZeroLengthFiles};
  CFilterAdvancedDlg page;
  for (int i = 0; i < 5; ++i) {
    for (auto member : switches) Filter().*member = 0;
    Filter().*switches[i] = 1;
    page.LoadFromSettings();
    // After loading, only the option that matches the one set switch is checked.
    for (int id = 1016; id <= 1020; ++id) EXPECT_EQ(page.Option(id)->isChecked(), id - 1016 == i);
    // The first click clears the option, and the save must leave all five switches at 0; the
    // second click brings back 1, so each checkbox writes only its own member.
    page.Option(1016 + i)->click();
    page.SaveToSettings();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Filter().*switches[k], 0) << i << " " << k;
    page.Option(1016 + i)->click();
    page.SaveToSettings();
    EXPECT_EQ(Filter().*switches[i], 1);
  }
}

// A masks page whose group picker is scripted.
class TestMasksPage : public CFilterMasksDlg {
 public:
  // These two fields decide what PickFileTypeGroup returns, in place of a real picker dialog.
  bool accepted = true;
  QString picked;

 protected:
  bool PickFileTypeGroup(QString& masks) override {
    masks = picked;
    return accepted;
  }
};

TEST_F(FilterPagesTest, PresetReplacesTheTypedMasksJoinsTheHistoryAndMarks) {
  TestMasksPage page;
  page.MaskCombo()->AddToHistory("*.old");
  page.MaskCombo()->setEditText("*.typed");
  Project().PanesLoaded = 1;

  // A cancelled pick and an accepted empty pick both leave the typed text as it was and mark
  // nothing.
  page.accepted = false;
  page.picked = "*.jpg";
  page.OnPresets();
  page.accepted = true;
  page.picked.clear();
  page.OnPresets();
  EXPECT_EQ(page.MaskCombo()->currentText(), "*.typed");
  EXPECT_EQ(marks, 0);

  // An accepted pick that is not empty replaces the text, goes to the top of the history above
  // *.old, and marks once.
  page.picked = "*.jpg;*.png";
  page.OnPresets();
  EXPECT_EQ(page.MaskCombo()->currentText(), "*.jpg;*.png");
  EXPECT_EQ(ItemsOf(*page.MaskCombo()), (QStringList{"*.jpg;*.png", "*.old"}));
  EXPECT_EQ(marks, 1);
  page.SaveToSettings();
  EXPECT_EQ(Filter().SearchMask, "*.jpg;*.png");
}

class PresetsWithUnusableData : public FilterPagesTest, public ::testing::WithParamInterface<SUnusableUserData> {};

// Where the user's copy of filetypes.ini cannot be read or made, the presets are the program's own groups and can be
// picked; the editor cannot save them, says so and why, and writes neither the user's copy nor the program's.
TEST_P(PresetsWithUnusableData, ThePresetsAreTheProgramsOwnGroupsAndTheEditorSaysItCannotSave) {
  const SUnusableUserData& c = GetParam();
  if (c.onlyStopsAnOrdinaryUser && RunAsOrdinaryUser()) return;
  TempDir dir;
  CEnvironmentChange environment;
  c.Make(dir, environment);
  // The user copies and the program's file are saved first and compared at the end, which proves
  // that neither was written.
  const std::string userCopies = SUnusableUserData::UserCopies();
  const std::string programFile = CFileUtil::GetAppFilePath("filetypes.ini");
  const std::string programCopy = TempDir::ReadFile(programFile);
  std::vector<SFileTypeGroup> programGroups;
  ASSERT_TRUE(CFileTypeGroupStore(programFile).Load(programGroups));
  ASSERT_FALSE(programGroups.empty());
  CFakePrompts prompts;
  CUserDataNoticeRecorder recorder;

  CFilterMasksDlg page;
  std::vector<SFileTypeGroup> listed;
  bool editorRan = false;
  // click() blocks in the picker's modal loop, so zero-delay timers act from inside it; the inner
  // timer is queued before OnManage opens the editor and then works on that editor.
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<CFileTypeGroupDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    listed = picker->List()->Groups();
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<CFileTypeGroupEditorDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      editor->NameEdit()->setText("Mine");
      editor->MasksEdit()->setText("*.mine");
      editor->OnAdd();
      editor->OnSave();
      editorRan = editor->isVisible();  // a save that failed keeps the editor open
      editor->reject();
    });
    picker->OnManage();
    picker->List()->SelectRow(0);
    picker->OnOK();
  });
  page.PresetsButton()->click();

  EXPECT_EQ(listed, programGroups);
  EXPECT_TRUE(editorRan);
  EXPECT_EQ(page.MaskCombo()->currentText().toStdString(), programGroups[0].masks);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  const std::string text = prompts.messages[0].text.toStdString();
  // rfind with position 0 returns 0 only when the text starts with the fixed prefix.
  EXPECT_EQ(text.rfind("无法保存文件类型组文件，原文件保持不变。\n", 0), 0u) << text;
  EXPECT_NE(text.find(c.Reason("filetypes.ini")), std::string::npos) << text;
  ASSERT_EQ(recorder.notices.size(), 1u);
  EXPECT_NE(recorder.notices[0].find(c.Reason("filetypes.ini")), std::string::npos) << recorder.notices[0];
  EXPECT_EQ(SUnusableUserData::UserCopies(), userCopies);
  EXPECT_EQ(TempDir::ReadFile(programFile), programCopy);
  // No backup file may appear in the program folder either.
  EXPECT_FALSE(std::filesystem::exists(CFileUtil::GetAppFolder() + "filetypes.bak"));
}

// Each case is named by its label field.
INSTANTIATE_TEST_SUITE_P(Faults, PresetsWithUnusableData, ::testing::ValuesIn(UnusableUserDataCases()),
                         [](const ::testing::TestParamInfo<SUnusableUserData>& info) { return info.param.label; });

// History added through one page is seen by a page made later, newest first.
TEST_F(FilterPagesTest, MaskHistoryIsKeptAcrossPages) {
  {
    CFilterMasksDlg page;
    page.MaskCombo()->AddToHistory("*.a");
    page.MaskCombo()->AddToHistory("*.B");
  }
  CFilterMasksDlg again;
  EXPECT_EQ(ItemsOf(*again.MaskCombo()), (QStringList{"*.B", "*.a"}));
}

}  // namespace
