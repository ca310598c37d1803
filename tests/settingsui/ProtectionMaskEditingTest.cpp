// The protection page's mask list: adding, replacing and deleting, with the messages that refuse them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <ostream>

#include "settings/ProtectionSettings.h"
#include "settingsui/SettingsProtectionDlg.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

// Collects the text of every row of the page's mask list in display order, so a test compares the
// whole visible list, order included. For example, an added mask must appear at row 0.
QStringList Lines(const CSettingsProtectionDlg& page) {
  QStringList lines;
  for (int row = 0; row < page.MaskList()->count(); ++row) lines << page.MaskList()->item(row)->text();
  return lines;
}

enum class Command { Add, Replace, Delete };

// One row of the table. Every case starts from the three masks set in the test body. answer is
// handed to the fake prompts, and it decides the Yes and No cases. expectedLines is the list the
// page must show afterwards.
struct EditCase {
  const char* name;
  Command command;
  int selectedRow;  // -1: nothing selected
  const char* editText;
  QMessageBox::StandardButton answer;
  QStringList expectedLines;
  const char* expectedMessage;  // empty: no message other than a question answered Yes/No
};

// Makes gtest print only the case name when it reports a parameter, instead of dumping the
// struct's bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class MaskEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(MaskEditing, ChangesOnlyTheListAsTheRulesSay) {
  const EditCase& c = GetParam();
  // The settings object is a shared instance, so each case resets its masks here to stay
  // independent of the cases run before it.
  CProtectionSettings::GetInstance().SetMasks({"*.exe", "*.dll", "*.sys"});
  CFakePrompts prompts(c.answer);
  CSettingsProtectionDlg page;
  // Clears whatever row the page selects when it is built, so a case with selectedRow -1 really
  // has no selection.
  page.MaskList()->clearSelection();
  if (c.selectedRow >= 0) page.MaskList()->setCurrentRow(c.selectedRow);
  page.MaskEdit()->setText(c.editText);

  switch (c.command) {
    case Command::Add: page.OnAddMask(); break;
    case Command::Replace: page.OnReplaceMask(); break;
    case Command::Delete: page.OnDeleteMask(); break;
  }
  EXPECT_EQ(Lines(page), c.expectedLines);
  const QString expected = QString::fromUtf8(c.expectedMessage);
  // The message is checked only when the case names one. Cases that end in a Yes or No question
  // assert nothing about the messages here.
  if (!expected.isEmpty()) {
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, expected);
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  }
  // The settings keep their list until OK.
  EXPECT_EQ(CProtectionSettings::GetInstance().Masks(), (std::vector<std::string>{"*.exe", "*.dll", "*.sys"}));
}

// The same three masks the test body stores, used as the expected list whenever an edit is refused
// or answered No.
const QStringList kStart{"*.exe", "*.dll", "*.sys"};

// Traced: "AddGoesFirst" trims "  *.bat " to "*.bat" and inserts it before row 0.
// "AddListedOtherCase" shows the duplicate test ignores case, yet the message quotes the text as
// typed. "ReplaceWithItselfOtherCase" shows a replacement is refused even when the only match is
// the selected row itself.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskEditing,
    ::testing::Values(
        EditCase{"AddGoesFirst", Command::Add, -1, "  *.bat ", QMessageBox::Ok, {"*.bat", "*.exe", "*.dll", "*.sys"}, ""},
        EditCase{"AddEmpty", Command::Add, -1, "   ", QMessageBox::Ok, kStart, "请指定一个新的添加文件掩码到列表。"},
        EditCase{"AddListedOtherCase", Command::Add, -1, " *.EXE ", QMessageBox::Ok, kStart,
                 "文件掩码 '*.EXE' 已经存在于列表。"},
        EditCase{"ReplaceWithoutSelection", Command::Replace, -1, "*.bat", QMessageBox::Yes, kStart,
                 "请选择一个文件掩码进行替换。"},
        EditCase{"ReplaceWithEmpty", Command::Replace, 1, "  ", QMessageBox::Yes, kStart,
                 "请提供一个文件掩码用在替换操作。"},
        EditCase{"ReplaceWithItselfOtherCase", Command::Replace, 1, "*.DLL", QMessageBox::Yes, kStart,
                 "文件掩码 '*.DLL' 已经存在于列表。"},
        EditCase{"ReplaceAnsweredYes", Command::Replace, 1, " *.ocx ", QMessageBox::Yes, {"*.exe", "*.ocx", "*.sys"}, ""},
        EditCase{"ReplaceAnsweredNo", Command::Replace, 1, "*.ocx", QMessageBox::No, kStart, ""},
        EditCase{"DeleteWithoutSelection", Command::Delete, -1, "", QMessageBox::Yes, kStart,
                 "请选择一个删除文件掩码。"},
        EditCase{"DeleteAnsweredYes", Command::Delete, 2, "", QMessageBox::Yes, {"*.exe", "*.dll"}, ""},
        EditCase{"DeleteAnsweredNo", Command::Delete, 0, "", QMessageBox::No, kStart, ""}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The question names the old mask and the new one. After a Yes, the replaced row stays current and
// selected.
TEST(MaskEditingQuestions, ReplaceAsksWithBothMasks) {
  CProtectionSettings::GetInstance().SetMasks({"*.exe"});
  CFakePrompts prompts(QMessageBox::Yes);
  CSettingsProtectionDlg page;
  page.MaskList()->setCurrentRow(0);
  page.MaskEdit()->setText("*.com");
  page.OnReplaceMask();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "替换文件掩码 '*.exe' 用 '*.com' 吗？");
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Question);
  EXPECT_EQ(page.MaskList()->currentRow(), 0);
  EXPECT_TRUE(page.MaskList()->item(0)->isSelected());
}

// A refused empty add returns the focus to the edit and selects its whole text, here the two
// spaces, so the user can type over it.
TEST(MaskEditingQuestions, ARefusedEmptyAddLeavesTheFocusInTheEdit) {
  CFakePrompts prompts;
  CSettingsProtectionDlg page;
  page.MaskEdit()->setText("  ");
  page.OnAddMask();
  EXPECT_EQ(page.focusWidget(), page.MaskEdit());
  EXPECT_EQ(page.MaskEdit()->selectedText(), "  ");
}

// The empty stored mask in the middle is not listed. Saving then numbers the keys without gaps
// from Mask0, with the added mask first, and also updates the in-memory list.
TEST(MaskEditingSave, TheNewFirstLineIsWrittenAsMask0AndEmptyMasksAreNotShown) {
  CProtectionSettings::GetInstance().SetMasks({"*.exe", "", "*.dll"});
  CSettingsProtectionDlg page;
  EXPECT_EQ(Lines(page), (QStringList{"*.exe", "*.dll"}));
  page.MaskEdit()->setText("*.new");
  page.OnAddMask();
  ASSERT_TRUE(page.SaveSettings()) << CProtectionSettings::GetInstance().LastError();
  EXPECT_EQ(TempDir::ReadFile(CProtectionSettings::GetIniPath()),
            "[ProtectFilenameMasks]\nMask0=*.new\nMask1=*.exe\nMask2=*.dll\n");
  EXPECT_EQ(CProtectionSettings::GetInstance().Masks(), (std::vector<std::string>{"*.new", "*.exe", "*.dll"}));
}

}  // namespace
