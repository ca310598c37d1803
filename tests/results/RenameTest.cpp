// The rename command and its dialog: what a failed rename says, and who is told of a new name.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "engine/NotifyHub.h"
#include "platform/SystemError.h"
#include "results/RenameFile.h"
#include "results/RenameFileDlg.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/HubRecorder.h"

namespace {

/** A rename command whose name is given instead of asked. */
class FixedNameRename : public CRenameFileCommand {
 public:
  // AskNewName hands this name out unchanged, so each Run renames to it without showing a dialog.
  explicit FixedNameRename(std::string name) : m_name(std::move(name)) {}

 protected:
  // Stands in for the prompt. The current name and the parent widget are ignored, newName gets the
  // fixed name, and returning true lets the command go on as if the user had accepted.
  bool AskNewName(const std::string&, QWidget*, std::string& newName) override {
    newName = m_name;
    return true;
  }

 private:
  std::string m_name;
};

}  // namespace

// Renaming a.txt to the existing b.txt must fail. The expected text is built from the same mapped
// code and its system text, so the test checks how the message is put together rather than a fixed
// wording of the error.
TEST(RenameTest, CommandReportsFailureWithCodeAndText) {
  TempDir dir;
  CDupFileInfo record = ScannedRecord(dir.WriteFile("a.txt", "a"));
  dir.WriteFile("b.txt", "b");
  CFakePrompts prompts;
  FixedNameRename command("b.txt");
  EXPECT_FALSE(command.Run(record, true));
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The message shows the code WinErrorFromErrno derives from EEXIST, not the errno value itself,
  // and the expected text uses that mapped number twice.
  const int code = WinErrorFromErrno(EEXIST);
  EXPECT_EQ(
      prompts.messages[0].text,
      QStringLiteral("重命名操作失败 (代码 %1: %2)").arg(code).arg(QString::fromStdString(GetSystemErrorText(code))));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::NoIcon);
}

TEST(RenameTest, CommandRefusingAFileChangedSinceTheScanSaysWhyInWords) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "edited in place" : "replaced by another file");
    TempDir dir;
    CDupFileInfo record = ScannedRecord(dir.WriteFile("a.txt", "a"));
    if (inPlace) {
      EditInPlace(dir / "a.txt", "b");
    } else {
      ReplaceFile(dir, "a.txt", "b");
    }
    CFakePrompts prompts;
    EXPECT_FALSE(FixedNameRename("c.txt").Run(record, false));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("重命名操作失败 (文件自扫描以来已更改，未处理)"));
    EXPECT_EQ(TempDir::ReadFile(dir / "a.txt"), "b");
    EXPECT_FALSE(Exists(dir / "c.txt"));
  }
}

// Only a Run whose second argument is true posts WM_RESULT_FILE_SELECTED, carrying the new path.
// The unselected rename still succeeds but adds nothing to what the listener collects.
TEST(RenameTest, SelectedRowTellsThePropertiesPaneAndAnUnselectedOneDoesNot) {
  TempDir dir;
  CDupFileInfo selected = ScannedRecord(dir.WriteFile("a.txt", "a"));
  CDupFileInfo unselected = ScannedRecord(dir.WriteFile("b.txt", "b"));
  HubListener selections({WM_RESULT_FILE_SELECTED});
  EXPECT_TRUE(FixedNameRename("a2.txt").Run(selected, true));
  EXPECT_TRUE(FixedNameRename("b2.txt").Run(unselected, false));
  EXPECT_EQ(selections.Texts(), std::vector<std::string>{dir / "a2.txt"});
}

// A '?' in the name gives one message, leaves the dialog unaccepted, selects the whole typed name
// for retyping and leaves NewName empty. Once a valid name is typed, the next OnOK accepts it.
TEST(RenameFileDlgTest, ForbiddenCharacterKeepsTheDialogOpenWithTheNameSelected) {
  CFakePrompts prompts;
  CRenameFileDlg dialog("a.txt");
  EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("a.txt"));
  dialog.NameEdit()->setText(QStringLiteral("what?"));
  dialog.OnOK();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("文件名中不能包含下列字符：/\\:*?\"<>|"));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.NameEdit()->selectedText(), QStringLiteral("what?"));
  EXPECT_TRUE(dialog.NewName().empty());
  dialog.NameEdit()->setText(QStringLiteral("fine.txt"));
  dialog.OnOK();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.NewName(), "fine.txt");
}
