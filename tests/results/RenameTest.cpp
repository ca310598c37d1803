// Renaming a duplicate file: never over another file, only the scanned file, and the record follows.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "engine/IHubReceiver.h"
#include "engine/NotifyHub.h"
#include "platform/SystemError.h"
#include "results/RenameFile.h"
#include "results/RenameFileDlg.h"
#include "tests/results/FileOpsFixture.h"

namespace {

/** A rename command whose name is given instead of asked. */
class FixedNameRename : public CRenameFileCommand {
 public:
  explicit FixedNameRename(std::string name) : m_name(std::move(name)) {}

 protected:
  bool AskNewName(const std::string&, QWidget*, std::string& newName) override {
    newName = m_name;
    return true;
  }

 private:
  std::string m_name;
};

class SelectionWatcher : public QObject, public IHubReceiver {
 public:
  SelectionWatcher() { CNotifyHub::GetInstance().Subscribe(this, WM_RESULT_FILE_SELECTED); }
  ~SelectionWatcher() override { CNotifyHub::GetInstance().Unsubscribe(this); }
  void OnHubMessage(const HubMessage& message) override { paths.push_back(message.Path()); }
  std::vector<std::string> paths;
};

}  // namespace

TEST(RenameTest, NameTakenByAnotherFileFailsAndBothFilesStay) {
  TempDir dir;
  const std::string mine = dir.WriteFile("a.txt", "mine");
  dir.WriteFile("b.txt", "theirs");
  CDupFileInfo record = ScannedRecord(mine);
  const CRenameResult result = RenameDupFile(record, "b.txt");
  EXPECT_FALSE(result.renamed);
  EXPECT_EQ(result.error, WinErrorFromErrno(EEXIST));
  EXPECT_EQ(TempDir::ReadFile(mine), "mine");
  EXPECT_EQ(TempDir::ReadFile(dir / "b.txt"), "theirs");
  EXPECT_EQ(record.GetName(), "a.txt");
}

TEST(RenameTest, CaseOnlyChangeRenamesAndTheRecordKeepsItsState) {
  TempDir dir;
  const std::string path = dir.WriteFile("report.txt", "r");
  CDupFileInfo record = ScannedRecord(path);
  record.SetMark(1);
  record.SetContentHash("ABCD");
  const CRenameResult result = RenameDupFile(record, "Report.txt");
  ASSERT_TRUE(result.renamed);
  EXPECT_EQ(result.newPath, dir / "Report.txt");
  EXPECT_EQ(record.GetName(), "Report.txt");
  EXPECT_EQ(record.GetMark(), 1);
  EXPECT_EQ(record.GetContentHash(), "ABCD");
  EXPECT_EQ(TempDir::ReadFile(dir / "Report.txt"), "r");
  EXPECT_FALSE(Exists(path));
}

TEST(RenameTest, BadNamesAndReplacedFilesAreRefused) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.txt", "a");
  CDupFileInfo record = ScannedRecord(path);
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string(300, 'n')}) {
    EXPECT_EQ(RenameDupFile(record, name).error, ERROR_INVALID_PARAMETER) << name;
  }
  ReplaceFile(dir, "a.txt", "b");
  const CRenameResult result = RenameDupFile(record, "c.txt");
  EXPECT_FALSE(result.renamed);
  EXPECT_NE(result.error, 0);
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(dir / "c.txt"));
}

TEST(RenameTest, CommandReportsFailureWithCodeAndText) {
  TempDir dir;
  CDupFileInfo record = ScannedRecord(dir.WriteFile("a.txt", "a"));
  dir.WriteFile("b.txt", "b");
  CMessageRecorder messages;
  FixedNameRename command("b.txt");
  EXPECT_FALSE(command.Run(record, true));
  ASSERT_EQ(messages.Entries().size(), 1u);
  const int code = WinErrorFromErrno(EEXIST);
  EXPECT_EQ(messages.Entries()[0].text, QStringLiteral("重命名操作失败 (代码 %1: %2)")
                                            .arg(code)
                                            .arg(QString::fromStdString(GetSystemErrorText(code))));
  EXPECT_EQ(messages.Entries()[0].icon, QMessageBox::NoIcon);
}

TEST(RenameTest, CommandRefusingAFileChangedSinceTheScanSaysWhyInWords) {
  TempDir dir;
  CDupFileInfo record = ScannedRecord(dir.WriteFile("a.txt", "a"));
  ReplaceFile(dir, "a.txt", "b");
  CMessageRecorder messages;
  EXPECT_FALSE(FixedNameRename("c.txt").Run(record, false));
  ASSERT_EQ(messages.Entries().size(), 1u);
  EXPECT_EQ(messages.Entries()[0].text, QStringLiteral("重命名操作失败 (文件自扫描以来已更改，未处理)"));
  EXPECT_EQ(TempDir::ReadFile(dir / "a.txt"), "b");
  EXPECT_FALSE(Exists(dir / "c.txt"));
}

TEST(RenameTest, SelectedRowTellsThePropertiesPaneAndAnUnselectedOneDoesNot) {
  TempDir dir;
  CDupFileInfo selected = ScannedRecord(dir.WriteFile("a.txt", "a"));
  CDupFileInfo unselected = ScannedRecord(dir.WriteFile("b.txt", "b"));
  SelectionWatcher watcher;
  EXPECT_TRUE(FixedNameRename("a2.txt").Run(selected, true));
  EXPECT_TRUE(FixedNameRename("b2.txt").Run(unselected, false));
  EXPECT_EQ(watcher.paths, std::vector<std::string>{dir / "a2.txt"});
}

TEST(RenameFileDlgTest, ForbiddenCharacterKeepsTheDialogOpenWithTheNameSelected) {
  CMessageRecorder messages;
  CRenameFileDlg dialog("a.txt");
  EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("a.txt"));
  dialog.NameEdit()->setText(QStringLiteral("what?"));
  dialog.OnOK();
  ASSERT_EQ(messages.Entries().size(), 1u);
  EXPECT_EQ(messages.Entries()[0].text, QStringLiteral("文件名中不能包含下列字符：/\\:*?\"<>|"));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.NameEdit()->selectedText(), QStringLiteral("what?"));
  EXPECT_TRUE(dialog.NewName().empty());
  dialog.NameEdit()->setText(QStringLiteral("fine.txt"));
  dialog.OnOK();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.NewName(), "fine.txt");
}
