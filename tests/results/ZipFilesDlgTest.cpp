// The ZIP dialog runs the archive job on its thread and ends when the job is done or cancelled; the
// marked-file action runs the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <cerrno>
#include <filesystem>

#include "engine/NotifyHub.h"
#include "platform/SystemError.h"
#include "results/ZipFilesDlg.h"
#include "results/ZipMarkedAction.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"

TEST(ZipFilesDlgTest, RunsTheJobOnItsThreadAndEndsAccepted) {
  TempDir dir;
  // The empty middle entry is skipped, so the progress below counts the two real files.
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a", "1")), CMarkedFile{},
                                          ScannedFile(dir.WriteFile("b", "2"))};
  // With false as the last argument the originals stay, as the last check shows.
  CZipFilesDlg dialog(dir / "z.zip", files, false);
  // exec runs the job on the dialog's thread and ends Accepted once the archive is written.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Outcome().archiveWritten);
  // Progress ends at 2, and the file label last showed the third entry's path.
  EXPECT_EQ(dialog.ProgressValue(), 2);
  EXPECT_EQ(dialog.CurrentFileText().toStdString(), files[2].path);
  EXPECT_TRUE(Exists(files[0].path));
}

TEST(ZipFilesDlgTest, CancelDuringTheSecondFileEndsRejectedAndLeavesNothing) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("src/a", "1")),
                                          ScannedFile(dir.WriteFile("src/b", "2")),
                                          ScannedFile(dir.WriteFile("src/c", "3"))};
  std::filesystem::create_directories(dir / "out");
  CZipFilesDlg dialog(dir / "out/z.zip", files, true);
  // The listener receives the hub's adding-file message for each file. Cancelling at index 1 stops
  // the job during the second file.
  HubListener adding({WM_ZIP_ADDING_FILE}, true);
  adding.onMessage = [&](const HubMessage& message) {
    if (message.FileIndex() == 1) dialog.OnCancel();
  };
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(dialog.Outcome().cancelled);
  // The out folder is empty, with no archive and no temporary file. No source is deleted, though
  // deletion was asked for.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
  for (const CMarkedFile& file : files) EXPECT_TRUE(Exists(file.path));
}

// A dialog whose thread the system would not make says why, with the system's reason, and ends as cancelled with
// nothing written.
TEST(ZipFilesDlgTest, WithoutAThreadTheDialogSaysWhyAndEndsRejected) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  CFakePrompts prompts;
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a", "1")), ScannedFile(dir.WriteFile("b", "2"))};
  CZipFilesDlg dialog(dir / "z.zip", files, true);
  int result = QDialog::Accepted;
  {
    // While this object lives, the process may start no new thread, which IsSet confirms. exec
    // runs inside the scope so the dialog's thread cannot start.
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    result = dialog.exec();
  }
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(dialog.Outcome().cancelled);
  EXPECT_FALSE(dialog.Outcome().archiveWritten);
  EXPECT_FALSE(Exists(dir / "z.zip"));
  for (const CMarkedFile& file : files) EXPECT_TRUE(Exists(file.path));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  // The text ends with the system's wording for EAGAIN, the error that thread creation reports
  // when such a limit is reached.
  EXPECT_EQ(prompts.messages[0].text,
            QStringLiteral("错误 - zip 线程初始化失败，无法创建线程：%1\r\n请报告这个事件给技术支持。")
                .arg(QString::fromStdString(GetErrnoText(EAGAIN))));
}

TEST(ZipMarkedActionTest, CancelledRunStartsNothingAndAborts) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a", "1")), ScannedFile(dir.WriteFile("b", "2"))};
  CZipMarkedAction action(true);
  HubListener adding({WM_ZIP_ADDING_FILE}, true);
  // The action creates its own dialog, so the listener looks among the top-level widgets and
  // cancels each zip dialog on the first adding message.
  adding.onMessage = [](const HubMessage&) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* zipDialog = qobject_cast<CZipFilesDlg*>(widget)) zipDialog->OnCancel();
    }
  };
  // Execute returns true even for a cancelled run. The counts show nothing started and one abort.
  EXPECT_TRUE(action.Execute(files, dir / "z.zip"));
  EXPECT_EQ(action.GetStarted(), 0);
  EXPECT_EQ(action.GetAborted(), 1);
  EXPECT_FALSE(Exists(dir / "z.zip"));
  EXPECT_TRUE(Exists(files[0].path) && Exists(files[1].path));
}
