// The result manager: the last-copy guard, the protection warnings, target checks, and the outcome report.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <array>
#include <filesystem>

#include "fileops/LastCopyGuard.h"
#include "fileops/ProtectionChecks.h"
#include "platform/SystemError.h"
#include "results/BackgroundTask.h"
#include "results/DupResultMgrDlg.h"
#include "results/ResultManager.h"
#include "results/ZipFilesDlg.h"
#include "settings/ProtectionSettings.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/TestDesktop.h"
#include "ui/FolderBrowseDlg.h"

namespace {

/** Protection switches for one test, restored afterwards. */
class ProtectionSwitches {
 public:
  // Reads all three switches before changing any, so the destructor can put back exactly what the
  // test found.
  ProtectionSwitches(int deletion, int system, int readOnly) {
    CProtectionSettings& s = CProtectionSettings::GetInstance();
    m_old = {s.WarnFileDeletion(), s.WarnMoveDeleteProgSystemFiles(), s.WarnMoveDeleteReadonlyFiles()};
    s.SetWarnFileDeletion(deletion);
    s.SetWarnMoveDeleteProgSystemFiles(system);
    s.SetWarnMoveDeleteReadonlyFiles(readOnly);
  }
  ~ProtectionSwitches() {
    CProtectionSettings& s = CProtectionSettings::GetInstance();
    s.SetWarnFileDeletion(m_old[0]);
    s.SetWarnMoveDeleteProgSystemFiles(m_old[1]);
    s.SetWarnMoveDeleteReadonlyFiles(m_old[2]);
  }

 private:
  // Index 0 holds the deletion switch, 1 the program/system switch and 2 the read-only switch, the
  // order the constructor reads them and the destructor writes them back.
  std::array<int32_t, 3> m_old{};
};

class ResultManagerTest : public ::testing::Test {
 protected:
  // Empties the shared result list after each test. The tests that loop over cases also call Reset
  // between cases, because every case adds its own groups.
  void TearDown() override { m_list.Reset(); }
  CDupList m_list;
  TempDir m_dir;
};

/** A result manager whose dialog answer is given. */
class AnsweringManager : public CResultManager {
 public:
  // The answer stands in for the dialog's result, so RunMarkedFilesAction can be driven without a
  // modal window.
  AnsweringManager(CDupList& list, int answer) : CResultManager(list), m_answer(answer) {}
  // Counts the dialog runs, so a test can tell whether RunMarkedFilesAction got as far as the
  // dialog or stopped before it.
  int dialogRuns = 0;

 protected:
  // Mode, files and parent are ignored. Only the call is counted and the fixed answer returned.
  int RunDialog(EResultMgrMode, const std::vector<CMarkedFile>&, QWidget*) override {
    ++dialogRuns;
    return m_answer;
  }

 private:
  int m_answer;
};

}  // namespace

// Group g1 has both of its copies in the delete list, group g2 only one. Answering No to the
// last-copy question keeps both g1 files, but the run goes on and deletes g2's marked copy. The
// run still ends accepted, with the completion box as the second message.
TEST_F(ResultManagerTest, GuardAnsweredNoLeavesEveryCopyOfTheEndangeredGroup) {
  // With all three switches off, no switchable warning appears. The boxes left are the last-copy
  // question and the completion report.
  ProtectionSwitches quiet(0, 0, 0);
  const std::vector<CMarkedFile> whole = AddScannedGroup(m_list, {m_dir.WriteFile("g1/a", "1"), m_dir.WriteFile("g1/b", "1")});
  const std::vector<CMarkedFile> safe = AddScannedGroup(m_list, {m_dir.WriteFile("g2/a", "2"), m_dir.WriteFile("g2/b", "2")});
  CFakePrompts prompts(QMessageBox::Yes);
  // The queued No goes to the first question, the last-copy guard. Later boxes get the default
  // Yes.
  prompts.Answer(QMessageBox::No);
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, {whole[0], whole[1], safe[0]});
  // Recycling is turned off so the deletion removes the file outright, which Exists can then
  // observe.
  dialog.RecycleCheck()->setChecked(false);
  dialog.OnGo();

  ASSERT_EQ(prompts.messages.size(), 2u);
  // The guard's default button is No, so pressing Enter by accident keeps the copies.
  EXPECT_EQ(prompts.messages[0].defaultButton, QMessageBox::No);
  EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(whole[0].path)));
  EXPECT_FALSE(prompts.messages[0].text.contains(QString::fromStdString(safe[0].path)));
  EXPECT_EQ(prompts.messages[1].text, QStringLiteral("文件操作完成。"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Exists(whole[0].path) && Exists(whole[1].path));
  EXPECT_FALSE(Exists(safe[0].path));
  EXPECT_TRUE(Exists(safe[1].path));
}

// Cancel, unlike No, ends the run at the guard. There is only the one box, the dialog's result
// stays 0 and neither file is moved.
TEST_F(ResultManagerTest, GuardAnsweredCancelTouchesNothingAndStaysOpen) {
  ProtectionSwitches quiet(0, 0, 0);
  const std::vector<CMarkedFile> whole = AddScannedGroup(m_list, {m_dir.WriteFile("a", "1"), m_dir.WriteFile("b", "1")});
  ::mkdir((m_dir / "t").c_str(), 0755);
  CFakePrompts prompts(QMessageBox::Yes);
  prompts.Answer(QMessageBox::Cancel);
  CDupResultMgrDlg dialog(EResultMgrMode::Move, whole);
  dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir / "t"));
  dialog.OnGo();
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(Exists(whole[0].path) && Exists(whole[1].path));
}

namespace {

// These are the three lines the switchable warning can hold, in the order it lists them. Each ends
// in a newline, so joining them directly forms the warning's body.
constexpr const char* kDeletionLine = "- 你将删除一个或多个文件。\n";
constexpr const char* kSystemLine = "- 你将移动或删除一个或多个 程序/系统 文件。\n";
constexpr const char* kReadOnlyLine = "- 你将 移动或删除 一个或多个 只读文件。\n";

/** The switchable warning as the user reads it, with the given lines; none without lines. */
std::vector<QString> Warning(const std::string& lines) {
  // An empty body means no warning is expected. Comparing against an empty vector also fails if
  // any warning box appears.
  if (lines.empty()) return {};
  return {QString::fromStdString("警告：\n\n" + lines + "\n你真的希望处理吗？")};
}

/** The switchable warnings among the boxes shown (the last-copy question has a text of its own). */
std::vector<QString> WarningsShown(const CFakePrompts& prompts) {
  std::vector<QString> shown;
  for (const CFakePrompts::Message& message : prompts.messages) {
    // The last-copy question begins with the same word but not with two newlines after it. The
    // full prefix is therefore what keeps that question, and the completion report, out of the
    // list.
    if (!message.text.startsWith(QStringLiteral("警告：\n\n"))) continue;
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.buttons, QMessageBox::Yes | QMessageBox::No);
    shown.push_back(message.text);
  }
  return shown;
}

/** The protected name masks for one test, restored afterwards. */
class ProtectedMasks {
 public:
  // Takes the current masks before setting the test's own. The destructor restores them even when
  // an ASSERT ends the test early.
  explicit ProtectedMasks(std::vector<std::string> masks) : m_old(CProtectionSettings::GetInstance().Masks()) {
    CProtectionSettings::GetInstance().SetMasks(std::move(masks));
  }
  ~ProtectedMasks() { CProtectionSettings::GetInstance().SetMasks(m_old); }

 private:
  std::vector<std::string> m_old;
};

/** A folder in one of the operating system's own trees that a test may write to. */
constexpr const char* kSystemTreeFolder = "/var/tmp";

}  // namespace

// Three kinds of protected file are set up. x.so is a program file through the masks, a file under
// the system tree is a system file through its folder, and ro.txt is read-only through mode 0444.
// Each case then checks which warning lines the switches and the mode produce.
TEST_F(ResultManagerTest, TheRunButtonWarnsOfEachKindOfFileTheSwitchesAskForAndANoTouchesNothing) {
  ProtectedMasks masks({"*.so", "*.so.*"});
  TempDir systemTree(kSystemTreeFolder);
  const std::string plain = m_dir.WriteFile("plain.txt", "p");
  const std::string library = m_dir.WriteFile("lib/x.so", "l");
  const std::string readOnly = m_dir.WriteFile("ro.txt", "r");
  ::chmod(readOnly.c_str(), 0444);
  const std::string system = systemTree.WriteFile("settings.txt", "s");
  ::mkdir((m_dir / "target").c_str(), 0755);
  const std::string all = std::string(kDeletionLine) + kSystemLine + kReadOnlyLine;
  // Each case gives the mode, whether the ZIP deletes its originals, the files, the three switch
  // values and the warning body expected.
  const struct {
    EResultMgrMode mode;
    bool zipDelete;
    std::vector<std::string> paths;
    int deletion, systemSwitch, readOnlySwitch;
    std::string lines;
  } cases[] = {
      {EResultMgrMode::Delete, false, {plain}, 0, 0, 0, ""},
      {EResultMgrMode::Delete, false, {plain}, 1, 1, 1, kDeletionLine},
      {EResultMgrMode::Delete, false, {plain, library}, 0, 1, 0, kSystemLine},
      {EResultMgrMode::Delete, false, {system}, 0, 1, 0, kSystemLine},
      {EResultMgrMode::Move, false, {plain, library}, 1, 1, 1, kSystemLine},
      {EResultMgrMode::Move, false, {system}, 0, 1, 0, kSystemLine},
      {EResultMgrMode::Move, false, {plain, readOnly}, 1, 1, 1, kReadOnlyLine},
      {EResultMgrMode::Delete, false, {library, system, readOnly}, 0, 0, 0, ""},
      {EResultMgrMode::Delete, false, {readOnly, plain, library}, 1, 1, 1, all},
      {EResultMgrMode::Zip, false, {library, readOnly}, 1, 1, 1, ""},
      {EResultMgrMode::Zip, true, {library, readOnly}, 1, 0, 0, kDeletionLine},
      {EResultMgrMode::Zip, true, {system, readOnly}, 1, 1, 1, all},
  };
  // The cases show several rules. The deletion line appears only for Delete, or for a ZIP that
  // deletes its originals. Move with every switch on shows only the lines for the kinds it meets.
  // A ZIP that keeps its originals shows no warning at all. The lines keep a fixed order whatever
  // the order of the files.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.zipDelete ? " deleting after the ZIP, " : ", ") +
                 c.paths.back());
    // The switches are set per case, and the destructor restores them at the end of each
    // iteration.
    ProtectionSwitches switches(c.deletion, c.systemSwitch, c.readOnlySwitch);
    std::vector<CMarkedFile> files;
    for (const std::string& path : c.paths) files.push_back(ScannedFile(path));
    // A ZIP case without a warning may write out.zip. Removing it first keeps the next ZIP case
    // from meeting the replace question instead of the warning.
    std::filesystem::remove(m_dir / "out.zip");
    // Every question is answered No: the warning keeps the dialog open, the last-copy question leaves nothing.
    CFakePrompts prompts(QMessageBox::No);
    CDupResultMgrDlg dialog(c.mode, files);
    dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir / "target"));
    dialog.ZipTargetEdit()->setText(QString::fromStdString(m_dir / "out.zip"));
    dialog.ZipDeleteOriginalsCheck()->setChecked(c.zipDelete);
    dialog.RecycleCheck()->setChecked(false);
    dialog.OnGo();
    EXPECT_EQ(WarningsShown(prompts), Warning(c.lines));
    // Only where a warning is expected must it be the sole box, with the dialog left open. Cases
    // without a warning may go further and show other boxes.
    if (!c.lines.empty()) {
      EXPECT_EQ(prompts.messages.size(), 1u);
      EXPECT_EQ(dialog.result(), 0);
    }
    // Whatever each case does, every listed file must still exist afterwards.
    for (const std::string& path : c.paths) EXPECT_TRUE(Exists(path)) << path;
  }
}

// No switches or masks are set here, so the warning reflects the protection settings as they
// stand. Those settings must ask for all three lines, even though recycling is left at its
// default.
TEST_F(ResultManagerTest, OnAFirstStartDeletingWarnsOfTheDeletionAndOfEachKindOfProtectedFile) {
  TempDir systemTree(kSystemTreeFolder);
  const std::string readOnly = m_dir.WriteFile("ro.txt", "r");
  ::chmod(readOnly.c_str(), 0444);
  const std::string system = systemTree.WriteFile("settings.txt", "s");
  CFakePrompts prompts(QMessageBox::No);
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, {ScannedFile(readOnly), ScannedFile(system)});
  dialog.OnGo();
  // One file is read-only and the other lies in the system tree, so the body holds the deletion
  // line, the system line and the read-only line in that order.
  EXPECT_EQ(prompts.Texts(), Warning(std::string(kDeletionLine) + kSystemLine + kReadOnlyLine));
  EXPECT_TRUE(Exists(readOnly) && Exists(system));
}

// A file the run button cannot examine, because it is gone or lies in a folder that cannot be searched, may be a
// program or system file and may be read-only: each warning the switches ask for applies to it.
TEST_F(ResultManagerTest, AFileThatCannotBeExaminedIsWarnedOfAsProtectedAndAsReadOnly) {
  if (RunAsOrdinaryUser()) return;  // the super-user examines every file
  ProtectedMasks masks({"*.so"});
  const CMarkedFile gone = ScannedFile(m_dir.WriteFile("gone.txt", "g"));
  ASSERT_EQ(::unlink(gone.path.c_str()), 0);
  const CMarkedFile locked = ScannedFile(m_dir.WriteFile("locked/inside.txt", "l"));
  ASSERT_EQ(::chmod((m_dir / "locked").c_str(), 0600), 0);  // its names can be read, its files not examined
  ASSERT_EQ(::mkdir((m_dir / "target").c_str(), 0755), 0);
  // A file that is gone, or that lies in a folder without search permission, counts as both a
  // system file and a read-only file. Only the lines whose switches are on appear, and the
  // deletion switch is kept off throughout.
  const struct {
    EResultMgrMode mode;
    const CMarkedFile& file;
    int systemSwitch, readOnlySwitch;
    std::string lines;
  } cases[] = {
      {EResultMgrMode::Delete, gone, 1, 0, kSystemLine},
      {EResultMgrMode::Delete, gone, 0, 1, kReadOnlyLine},
      {EResultMgrMode::Move, locked, 1, 1, std::string(kSystemLine) + kReadOnlyLine},
      {EResultMgrMode::Move, locked, 1, 0, kSystemLine},
      {EResultMgrMode::Delete, locked, 0, 1, kReadOnlyLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.path + (c.mode == EResultMgrMode::Move ? " moved" : " deleted"));
    ProtectionSwitches switches(0, c.systemSwitch, c.readOnlySwitch);
    CFakePrompts prompts(QMessageBox::No);
    CDupResultMgrDlg dialog(c.mode, {c.file});
    dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir / "target"));
    dialog.RecycleCheck()->setChecked(false);
    dialog.OnGo();
    EXPECT_EQ(WarningsShown(prompts), Warning(c.lines));
    // The warning is the only box, and answering it No keeps the dialog open.
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(dialog.result(), 0);
  }
  // Search permission is given back so Exists can examine the file. The file still being there
  // shows that no case removed it.
  ASSERT_EQ(::chmod((m_dir / "locked").c_str(), 0700), 0);
  EXPECT_TRUE(Exists(locked.path));
}

// The list shows each file with its two flags. A file that is no longer there has no flags: both columns say it
// is gone, in the words the actions use for it, and the columns are wide enough to show those words whole.
TEST_F(ResultManagerTest, TheFileListShowsTheFlagsOfEachFileAndSaysWhichAreGone) {
  // The masks make x.so a program file, so its system column reads Yes. ro.txt shows Yes in the
  // read-only column.
  ProtectedMasks masks({"*.so"});
  const std::string readOnly = m_dir.WriteFile("ro.txt", "r");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::vector<CMarkedFile> files = {
      ScannedFile(m_dir.WriteFile("plain.txt", "p")), ScannedFile(m_dir.WriteFile("x.so", "l")), ScannedFile(readOnly),
      ScannedFile(m_dir.WriteFile("gone.txt", "g")), ScannedFile(m_dir.WriteFile("folder/inner.so", "f"))};
  // Removing this file after the scan makes it a gone file, which takes the fourth row of expected
  // flags.
  ASSERT_EQ(::unlink(files[3].path.c_str()), 0);
  // The folder of the last one is now a file: the path leads nowhere.
  std::filesystem::remove_all(m_dir / "folder");
  // A file now stands where the folder was, so the last path cannot be examined and is shown as
  // gone.
  m_dir.WriteFile("folder", "now a file");
  const std::string gone = "文件已不存在";
  // The pairs give the read-only column first and the system column second, one pair per row in
  // the order of files.
  const std::vector<std::pair<std::string, std::string>> shown = {
      {"No", "No"}, {"No", "Yes"}, {"Yes", "No"}, {gone, gone}, {gone, gone}};

  CDupResultMgrDlg dialog(EResultMgrMode::Delete, files);
  const QAbstractItemModel& list = *dialog.FileList()->model();
  ASSERT_EQ(list.rowCount(), static_cast<int>(files.size()));
  EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("只读"));
  EXPECT_EQ(list.headerData(2, Qt::Horizontal).toString(), QStringLiteral("系统文件"));
  for (int row = 0; row < list.rowCount(); ++row) {
    SCOPED_TRACE(files[static_cast<size_t>(row)].path);
    EXPECT_EQ(list.index(row, 0).data().toString().toStdString(), files[static_cast<size_t>(row)].path);
    EXPECT_EQ(list.index(row, 1).data().toString().toStdString(), shown[static_cast<size_t>(row)].first);
    EXPECT_EQ(list.index(row, 2).data().toString().toStdString(), shown[static_cast<size_t>(row)].second);
  }
  // Both flag columns must be wider than the gone text, so it is shown whole rather than cut off.
  for (const int column : {1, 2})
    EXPECT_GT(dialog.FileList()->columnWidth(column),
              dialog.FileList()->fontMetrics().horizontalAdvance(QString::fromStdString(gone)));
}

// Both copies of a group of .so files are deleted with every switch on. The warning carries the
// deletion and system lines, but no read-only line, since neither file is read-only.
TEST_F(ResultManagerTest, AWarningAnsweredYesLeadsToTheLastCopyQuestionAndThenToTheAction) {
  ProtectedMasks masks({"*.so"});
  ProtectionSwitches switches(1, 1, 1);
  const std::vector<CMarkedFile> group =
      AddScannedGroup(m_list, {m_dir.WriteFile("a/x.so", "1"), m_dir.WriteFile("b/x.so", "1")});
  CFakePrompts prompts;
  // The first Yes answers the warning and the second answers the last-copy question. The
  // completion box follows as the third message.
  prompts.Answer(QMessageBox::Yes);
  prompts.Answer(QMessageBox::Yes);
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, group);
  dialog.RecycleCheck()->setChecked(false);
  dialog.OnGo();

  ASSERT_EQ(prompts.messages.size(), 3u);
  EXPECT_EQ(WarningsShown(prompts), Warning(std::string(kDeletionLine) + kSystemLine));
  EXPECT_EQ(prompts.messages[0].text, Warning(std::string(kDeletionLine) + kSystemLine).front());
  // The last-copy question names how many groups are endangered and lists their paths.
  EXPECT_TRUE(prompts.messages[1].text.startsWith(QStringLiteral("警告：下列 1 个重复组的所有副本都在处理列表中")))
      << prompts.messages[1].text.toStdString();
  EXPECT_TRUE(prompts.messages[1].text.contains(QString::fromStdString(group[0].path)));
  EXPECT_EQ(prompts.messages[2].text, QStringLiteral("文件操作完成。"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // A Yes to the last-copy question lets the run remove every copy of the group.
  EXPECT_FALSE(Exists(group[0].path) || Exists(group[1].path));
}

// Each target check gives exactly one message and keeps the dialog open. The cases cover a move
// target of blanks only, a missing folder, a plain file, an empty ZIP target and a ZIP target that
// is one of the files to be zipped.
TEST_F(ResultManagerTest, TargetChecksGiveTheirMessagesAndKeepTheDialogOpen) {
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a", "1"))};
  const std::string plainFile = m_dir.WriteFile("not-a-folder", "x");
  const struct {
    EResultMgrMode mode;
    std::string target;
    const char* message;
  } cases[] = {
      {EResultMgrMode::Move, "   ", "请提供有效的文件夹路径。"},
      {EResultMgrMode::Move, m_dir / "missing", "指定文件夹不存在，请提供有效文件夹路径。"},
      {EResultMgrMode::Move, plainFile, "目标不是文件夹，请提供有效文件夹路径。"},
      {EResultMgrMode::Zip, "", "请提供有效的 ZIP 文件目标路径。"},
      {EResultMgrMode::Zip, files[0].path, "ZIP 目标文件是要压缩的文件之一，请提供其他 ZIP 文件目标路径。"},
  };
  // The switches are off so that no warning can come before the target message and become the one
  // box counted.
  ProtectionSwitches quiet(0, 0, 0);
  for (const auto& c : cases) {
    CFakePrompts prompts(QMessageBox::Yes);
    CDupResultMgrDlg dialog(c.mode, files);
    (c.mode == EResultMgrMode::Move ? dialog.MoveTargetEdit() : dialog.ZipTargetEdit())
        ->setText(QString::fromStdString(c.target));
    dialog.OnGo();
    // The target is streamed into the failure output so a failing case can be told apart.
    ASSERT_EQ(prompts.messages.size(), 1u) << c.target;
    EXPECT_EQ(prompts.messages[0].text, QString::fromStdString(c.message));
    EXPECT_EQ(dialog.result(), 0);
  }
  EXPECT_TRUE(Exists(files[0].path));
}

// A ZIP target that the archive's writer would refuse (a FIFO, a link to nothing, another user's link in a shared
// sticky folder) is refused by the dialog at once, with the writer's reason, before it asks whether to replace
// anything; the link and the file behind it stay as they were.
TEST_F(ResultManagerTest, AZipTargetTheWriterWouldRefuseIsRefusedBeforeAnyQuestion) {
  ProtectionSwitches quiet(0, 0, 0);
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a", "1"))};
  // The FIFO and the link to a nonexistent gone.zip are the two targets every run can set up.
  ASSERT_EQ(::mkfifo((m_dir / "pipe.zip").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("gone.zip", (m_dir / "dangling.zip").c_str()), 0);
  struct SCase {
    std::string target;
    std::string reason;
  };
  std::vector<SCase> cases = {
      {m_dir / "pipe.zip", "不是普通文件（命名管道），不能写入"},
      {m_dir / "dangling.zip", "是指向不存在的文件的符号链接，不能写入"},
  };
  const std::string secret = m_dir.WriteFile("secret.zip", "root's own archive");
  // The third case needs root. A link owned by another user can only be planted in a sticky,
  // world-writable folder from there, and the case is added only when planting succeeds.
  if (::geteuid() == 0) {
    ASSERT_EQ(::mkdir((m_dir / "shared").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((m_dir / "shared").c_str(), 01777), 0);
    if (PlantLinkAsOrdinaryUser(m_dir / "shared", "planted.zip", secret) == 0)
      cases.push_back({m_dir / "shared/planted.zip",
                       "是其他用户在所有人可写的共享文件夹（带粘滞位）中建立的符号链接，不能写入"});
  }
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.target);
    CFakePrompts prompts(QMessageBox::Yes);
    CDupResultMgrDlg dialog(EResultMgrMode::Zip, files);
    dialog.ZipTargetEdit()->setText(QString::fromStdString(c.target));
    dialog.OnGo();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
    // The refusal reads as the ZIP-target prefix, then the writer's reason, a colon and the target
    // path.
    EXPECT_EQ(prompts.messages[0].text.toStdString(), "ZIP 目标" + c.reason + "：" + c.target);
    EXPECT_EQ(dialog.result(), 0);
  }
  // lstat looks at the link itself. It must still be a symbolic link, not replaced by a written
  // file, and the file the planted link points to must be unchanged.
  struct stat st {};
  ASSERT_EQ(::lstat((m_dir / "dangling.zip").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(TempDir::ReadFile(secret), "root's own archive");
  EXPECT_TRUE(Exists(files[0].path));
}

// The default Yes is overridden once by the queued No, which answers the replace question. That
// question defaults to No, so the old archive survives and the dialog stays open.
TEST_F(ResultManagerTest, ExistingZipTargetIsReplacedOnlyWhenTheUserSaysSo) {
  ProtectionSwitches quiet(0, 0, 0);
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a", "1"))};
  const std::string zip = m_dir.WriteFile("old.zip", "older archive");
  CFakePrompts prompts(QMessageBox::Yes);
  prompts.Answer(QMessageBox::No);
  CDupResultMgrDlg dialog(EResultMgrMode::Zip, files);
  dialog.ZipTargetEdit()->setText(QString::fromStdString(zip));
  dialog.OnGo();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].defaultButton, QMessageBox::No);
  EXPECT_EQ(TempDir::ReadFile(zip), "older archive");
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(ResultManagerTest, ZipThatCannotBeWrittenSaysWhyAndLeavesNoArchive) {
  ProtectionSwitches quiet(0, 0, 0);
  // Pseudo-random bytes do not compress, so a 256 KiB input gives an archive well past the 64 KiB
  // limit set below.
  std::string noise(256 * 1024, '\0');
  uint32_t seed = 12345;
  for (char& byte : noise) {
    // This is a linear congruential step that keeps the top byte of each 32-bit state. The fixed
    // seed gives the same bytes on every run.
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 24);
  }
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a.bin", noise))};
  const std::string zip = m_dir / "out.zip";
  CFakePrompts prompts(QMessageBox::Yes);
  CDupResultMgrDlg dialog(EResultMgrMode::Zip, files);
  dialog.ZipTargetEdit()->setText(QString::fromStdString(zip));
  dialog.ZipDeleteOriginalsCheck()->setChecked(false);

  // Every write beyond 64 KiB fails, as on a full disk.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of killing the test
  // process.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. Both the limit and the signal handler are restored right after
  // OnGo, before any ASSERT could return early and leave them in force.
  small.rlim_cur = 64 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  dialog.OnGo();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  // The failure is the only box shown, with no separate completion report.
  ASSERT_EQ(prompts.messages.size(), 1u);
  const QString text = prompts.messages.back().text;
  // The expected text uses the system text for EFBIG, the error a write past the file-size limit
  // returns.
  EXPECT_TRUE(text.contains(QStringLiteral("无法写入 ZIP 文件：") + QString::fromStdString(GetErrnoText(EFBIG))))
      << text.toStdString();
  EXPECT_EQ(prompts.messages.back().icon, QMessageBox::Critical);
  // Deleting originals is unchecked, so the source keeps its bytes, and the partly written archive
  // must not remain.
  EXPECT_EQ(TempDir::ReadFile(files[0].path), noise);
  EXPECT_FALSE(Exists(zip));
}

namespace {

// The browse button of the dialog's mode: the only one enabled.
QPushButton* BrowseButton(const CDupResultMgrDlg& dialog) {
  // Both targets have a "..." button, but only the one for the dialog's mode is enabled. Two
  // enabled buttons are flagged, and nullptr comes back when none is enabled.
  QPushButton* found = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("...") && button->isEnabled()) {
      EXPECT_EQ(found, nullptr) << "more than one browse button enabled";
      found = button;
    }
  return found;
}

}  // namespace

// In each block, the first click has no answer prepared and counts as cancelled, leaving the edit
// as it was. The next click takes the prepared answer.
TEST_F(ResultManagerTest, BrowseButtonsAskForTheirTargetAndTakeTheChoice) {
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a", "1"))};
  const std::string folder = m_dir / "chosen";
  const std::string zip = m_dir / "chosen.zip";
  {
    SCOPED_TRACE("move target");
    CFakePrompts prompts;
    CDupResultMgrDlg dialog(EResultMgrMode::Move, files);
    dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir.Path()));
    ASSERT_NE(BrowseButton(dialog), nullptr);
    BrowseButton(dialog)->click();  // cancelled
    EXPECT_EQ(dialog.MoveTargetEdit()->text().toStdString(), m_dir.Path());
    prompts.folderPath = QString::fromStdString(folder);
    BrowseButton(dialog)->click();
    EXPECT_EQ(dialog.MoveTargetEdit()->text().toStdString(), folder);
    // Both folder requests carry the same title and start from the edit's text as it was before
    // each click.
    EXPECT_EQ(prompts.folderTitles, (std::vector<QString>(2, QStringLiteral("选择文件夹..."))));
    EXPECT_EQ(prompts.folderStarts, (std::vector<QString>(2, QString::fromStdString(m_dir.Path()))));
    EXPECT_TRUE(prompts.suggestedSavePaths.empty());
  }
  {
    SCOPED_TRACE("ZIP target");
    CFakePrompts prompts;
    CDupResultMgrDlg dialog(EResultMgrMode::Zip, files);
    dialog.ZipTargetEdit()->clear();
    ASSERT_NE(BrowseButton(dialog), nullptr);
    // With the edit cleared, a cancelled save chooser leaves it empty.
    BrowseButton(dialog)->click();  // cancelled
    EXPECT_TRUE(dialog.ZipTargetEdit()->text().isEmpty());
    prompts.savePath = QString::fromStdString(zip);
    BrowseButton(dialog)->click();
    EXPECT_EQ(dialog.ZipTargetEdit()->text().toStdString(), zip);
    // The third click comes with the edit now holding zip, so that path is what the chooser is
    // offered.
    BrowseButton(dialog)->click();
    // The first suggestion, made while the edit was empty, is a default name. The third suggestion
    // is the path typed into the edit.
    ASSERT_EQ(prompts.suggestedSavePaths.size(), 3u);
    EXPECT_EQ(prompts.suggestedSavePaths[0], QStringLiteral("duplicates.zip"));
    EXPECT_EQ(prompts.suggestedSavePaths[2].toStdString(), zip);
    EXPECT_EQ(prompts.saveFilters[0], QStringLiteral("ZIP 文件 (*.zip)"));
    EXPECT_EQ(prompts.saveSuffixes, std::vector<QString>(3, QString())) << "a name is taken as typed";
    // An existing archive is asked about when the run starts: the chooser does not ask as well.
    EXPECT_EQ(prompts.saveConfirmsReplace, std::vector<bool>(3, false));
    EXPECT_TRUE(prompts.folderStarts.empty());
  }
}

// Here the real folder chooser is used, not the faked one. The test checks that a typed path
// naming no folder is refused inside the chooser.
TEST_F(ResultManagerTest, TheMoveTargetChooserRefusesATypedPathThatNamesNoFolder) {
  const std::string target = m_dir / "chosen";
  std::filesystem::create_directories(target);
  CRealFolderChooser prompts;
  CDupResultMgrDlg dialog(EResultMgrMode::Move, {ScannedFile(m_dir.WriteFile("a", "1"))});
  dialog.MoveTargetEdit()->setText(QString::fromStdString(m_dir.Path()));
  QString title;
  bool refused = false;
  QTimer answer;
  // click() blocks in the chooser's own event loop, so a timer firing every 10 ms finds the
  // chooser once it is the active modal widget.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Until the chooser is up, the timer keeps firing.
    if (chooser == nullptr) return;
    // Stopping first makes the handler act only once, even though accept() below may run nested
    // event loops.
    answer.stop();
    title = chooser->windowTitle();
    auto* browser = qobject_cast<CFolderBrowseDlg*>(chooser);
    auto* typed = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The chooser must be a CFolderBrowseDlg with an editable name field. Without one, it is
    // rejected so the blocked click can return.
    if (browser == nullptr || typed == nullptr) {
      ADD_FAILURE() << "the move target is chosen without the folder check";
      chooser->reject();
      return;
    }
    typed->setText(QString::fromStdString(m_dir / "no such folder"));
    // Accepting with a missing folder must keep the chooser up and unaccepted, after exactly one
    // error box.
    browser->accept();
    refused = browser->isVisible() && browser->result() != QDialog::Accepted;
    // A real folder is then typed and accepted, ending the chooser, and its path lands in the move
    // target.
    typed->setText(QString::fromStdString(target));
    browser->accept();
  });
  answer.start(10);
  BrowseButton(dialog)->click();
  EXPECT_EQ(title, QStringLiteral("选择文件夹..."));
  EXPECT_TRUE(refused);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("指定路径无效。"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialog.MoveTargetEdit()->text().toStdString(), target);
}

// b1 is replaced after the scan, so its deletion fails while a1's succeeds. The report names only
// the failed file and uses the critical icon. The dialog still ends accepted, so what was done
// gets purged from the results.
TEST_F(ResultManagerTest, PartialFailureIsReportedWithTheFilesAndStillPurges) {
  ProtectionSwitches quiet(0, 0, 0);
  const std::vector<CMarkedFile> g1 = AddScannedGroup(m_list, {m_dir.WriteFile("a1", "1"), m_dir.WriteFile("a2", "1")});
  const std::vector<CMarkedFile> g2 = AddScannedGroup(m_list, {m_dir.WriteFile("b1", "2"), m_dir.WriteFile("b2", "2")});
  ReplaceFile(m_dir, "b1", "3");
  CFakePrompts prompts(QMessageBox::Yes);
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, {g1[0], g2[0]});
  dialog.RecycleCheck()->setChecked(false);
  dialog.OnGo();

  ASSERT_EQ(prompts.messages.size(), 1u);
  const QString text = prompts.messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("文件操作完成。 在重复处理时发生一个或多个错误。")));
  EXPECT_TRUE(text.contains(QString::fromStdString(g2[0].path)));
  EXPECT_FALSE(text.contains(QString::fromStdString(g1[0].path)));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(Exists(g1[0].path));
  EXPECT_TRUE(Exists(g2[0].path));
}

TEST_F(ResultManagerTest, AFileEditedInPlaceSinceTheScanIsLeftAloneAndReportedByEveryAction) {
  test_desktop::Home();
  ProtectionSwitches quiet(0, 0, 0);
  const struct {
    const char* title;
    EResultMgrMode mode;
    bool recycle;
  } cases[] = {
      {"move", EResultMgrMode::Move, false},
      {"delete", EResultMgrMode::Delete, false},
      {"delete to the trash", EResultMgrMode::Delete, true},
      {"ZIP, then delete", EResultMgrMode::Zip, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    // The target folder serves both the Move cases and the ZIP archive written into it.
    std::filesystem::create_directories(dir / "target");
    const std::vector<CMarkedFile> group =
        AddScannedGroup(m_list, {dir.WriteFile("edited.txt", "scanned"), dir.WriteFile("kept.txt", "scanned")});
    const std::vector<CMarkedFile> other =
        AddScannedGroup(m_list, {dir.WriteFile("other.txt", "another"), dir.WriteFile("twin.txt", "another")});
    // Only the first file of group is edited. The first file of the other group stays as scanned,
    // so each action has one file to refuse and one to carry out.
    EditInPlace(group[0].path, "EDITED!");
    CFakePrompts prompts(QMessageBox::Yes);
    CDupResultMgrDlg dialog(c.mode, {group[0], other[0]});
    dialog.MoveTargetEdit()->setText(QString::fromStdString(dir / "target"));
    dialog.ZipTargetEdit()->setText(QString::fromStdString(dir / "target/out.zip"));
    // Deleting originals after zipping lets the ZIP case be checked like the others: the unchanged
    // file must be gone.
    dialog.ZipDeleteOriginalsCheck()->setChecked(true);
    dialog.RecycleCheck()->setChecked(c.recycle);
    dialog.OnGo();

    EXPECT_EQ(TempDir::ReadFile(group[0].path), "EDITED!");
    EXPECT_FALSE(Exists(dir / "target/edited.txt"));
    // The unchanged file is gone in every case, whether it was moved, deleted, put in the trash,
    // or zipped and then deleted.
    EXPECT_FALSE(Exists(other[0].path)) << "the unchanged file was acted on";
    ASSERT_FALSE(prompts.messages.empty());
    // The refusal is looked for in the last box, listed as the path followed by " - " and the
    // changed-since-scan reason.
    const QString report = prompts.messages.back().text;
    EXPECT_TRUE(report.contains(QString::fromStdString(group[0].path) + QStringLiteral(" - ")) &&
                report.contains(QStringLiteral("文件自扫描以来已更改，未处理")))
        << report.toStdString();
    // Each case adds two groups to the shared list, so the list is emptied before the next case.
    m_list.Reset();
  }
}

TEST_F(ResultManagerTest, AStoppedZipIsReportedAsAStopThatWroteNothingAndChangedNothing) {
  ProtectionSwitches quiet(0, 0, 0);
  // Whether or not originals would be deleted, a stop must write no archive and change no file.
  for (const bool deleteOriginals : {false, true}) {
    SCOPED_TRACE(deleteOriginals);
    TempDir dir;
    std::vector<CMarkedFile> marked;
    for (const char* name : {"a", "b", "c"}) {
      const std::string group = std::string("src/") + name;
      marked.push_back(
          AddScannedGroup(m_list, {dir.WriteFile(group + "/1", name), dir.WriteFile(group + "/2", name)})[0]);
    }
    std::filesystem::create_directories(dir / "out");
    CFakePrompts prompts(QMessageBox::Yes);
    CDupResultMgrDlg dialog(EResultMgrMode::Zip, marked);
    dialog.ZipTargetEdit()->setText(QString::fromStdString(dir / "out/z.zip"));
    dialog.ZipDeleteOriginalsCheck()->setChecked(deleteOriginals);
    // The user presses the ZIP window's Stop while the second file is being added.
    HubListener adding({WM_ZIP_ADDING_FILE}, true);
    // While the dialog runs, the handler finds the ZIP progress window among the top-level windows
    // and clicks its push button.
    adding.onMessage = [](const HubMessage& message) {
      // FileIndex counts from zero, so 1 is the second file added.
      if (message.FileIndex() != 1) return;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* zipDialog = qobject_cast<CZipFilesDlg*>(widget)) zipDialog->findChild<QPushButton*>()->click();
    };
    dialog.OnGo();

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.toStdString(),
              "文件操作完成。 一些操作已终止。\n\nZIP 压缩已停止：没有写出 ZIP 文件，原始文件均未改动。");
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
    // Since nothing changed, the dialog ends Rejected and the results are left as they were.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing changed: the results are not purged";
    // The output folder must be empty, with neither the archive nor any temporary file left
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out")) << "neither the archive nor its temporary file";
    for (const CMarkedFile& file : marked) EXPECT_TRUE(Exists(file.path)) << file.path;
    m_list.Reset();
  }
}

// Removing every row leaves the total at zero. Running then gives the empty-list message and
// deletes nothing.
TEST_F(ResultManagerTest, EmptyListAndRemovedEntries) {
  CFakePrompts prompts(QMessageBox::Yes);
  const std::vector<CMarkedFile> files = {ScannedFile(m_dir.WriteFile("a", "1")), ScannedFile(m_dir.WriteFile("b", "2"))};
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, files);
  EXPECT_EQ(dialog.TotalText(), QStringLiteral("2"));
  dialog.FileList()->selectAll();
  dialog.OnRemoveSelected();
  EXPECT_TRUE(dialog.Files().empty());
  EXPECT_EQ(dialog.TotalText(), QStringLiteral("0"));
  dialog.OnGo();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("没有结果文件要处理。"));
  EXPECT_TRUE(Exists(files[0].path) && Exists(files[1].path));
}

// The options are stored even when the dialog is closed with reject. A dialog opened later in Zip
// mode gets them back, and its mode decides which target edit is enabled.
TEST_F(ResultManagerTest, TargetsAndOptionsAreStoredAtEveryClose) {
  {
    CDupResultMgrDlg dialog(EResultMgrMode::Move, {});
    dialog.MoveTargetEdit()->setText(QStringLiteral("/some/folder"));
    dialog.RecycleCheck()->setChecked(false);
    dialog.ZipDeleteOriginalsCheck()->setChecked(true);
    dialog.reject();
  }
  CDupResultMgrDlg again(EResultMgrMode::Zip, {});
  EXPECT_EQ(again.MoveTargetEdit()->text(), QStringLiteral("/some/folder"));
  EXPECT_FALSE(again.RecycleCheck()->isChecked());
  EXPECT_TRUE(again.ZipDeleteOriginalsCheck()->isChecked());
  EXPECT_TRUE(again.ZipTargetEdit()->isEnabled());
  EXPECT_FALSE(again.MoveTargetEdit()->isEnabled());
}

// The unlinked copy gives the purge something to drop.
TEST_F(ResultManagerTest, RunMarkedFilesActionPurgesOnlyAfterAnAcceptedRun) {
  const std::vector<CMarkedFile> group = AddScannedGroup(m_list, {m_dir.WriteFile("a", "1"), m_dir.WriteFile("b", "1")});
  ::unlink(group[0].path.c_str());
  std::vector<std::string> calls;
  CFakePrompts prompts(QMessageBox::Yes);

  AnsweringManager cancelled(m_list, QDialog::Rejected);
  // With no marked files, the call returns 0 after one message and never runs the dialog.
  EXPECT_EQ(cancelled.RunMarkedFilesAction(EResultMgrMode::Delete, {}), 0);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("请在处理前标记一个或多个重复文件路径。"));
  EXPECT_EQ(cancelled.dialogRuns, 0);
  // A rejected dialog still makes the call return 1, but the list keeps its one group: nothing is
  // purged.
  EXPECT_EQ(cancelled.RunMarkedFilesAction(EResultMgrMode::Delete, group), 1);
  EXPECT_EQ(m_list.GetGroupCount(), 1u);

  AnsweringManager accepted(m_list, QDialog::Accepted);
  // The two hooks record their order. The after hook also records the group count it sees.
  accepted.SetBeforePurge([&] { calls.push_back("before"); });
  accepted.SetAfterPurge([&] { calls.push_back("after " + std::to_string(m_list.GetGroupCount())); });
  EXPECT_EQ(accepted.RunMarkedFilesAction(EResultMgrMode::Delete, group), 1);
  // "after 0" shows that the purge ran between the hooks and removed the group.
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after 0"}));
}

TEST_F(ResultManagerTest, StopDuringADeleteReportsWhatWasDoneAndPurgesIt) {
  ProtectionSwitches quiet(0, 0, 0);
  std::vector<CMarkedFile> listed;
  // This builds 25 groups of two copies, marking only the first copy of each.
  for (int g = 0; g < 25; ++g) {
    std::string folder("g");
    folder.append(std::to_string(g)).append("/");
    listed.push_back(AddScannedGroup(m_list, {m_dir.WriteFile(folder + "a", "1"), m_dir.WriteFile(folder + "b", "1")})[0]);
  }
  CFakePrompts prompts(QMessageBox::Yes);
  // The stop check is static. It asks to stop once 10 files are done, and it is cleared right
  // after OnGo so later tests run to the end.
  CTaskProgress::SetStopCheck([](size_t done) { return done >= 10; });
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, listed);
  dialog.RecycleCheck()->setChecked(false);
  dialog.OnGo();
  CTaskProgress::SetStopCheck({});

  ASSERT_EQ(prompts.messages.size(), 1u);
  const QString text = prompts.messages[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("文件操作完成。 一些操作已终止。"))) << text.toStdString();
  // 10 files done and the remaining 15 of 25 left are both stated in the report.
  EXPECT_TRUE(text.contains(QStringLiteral("停止之前处理了 10 个文件，其余 15 个文件未处理。"))) << text.toStdString();
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "what was done is purged like any partial result";
  // Files are processed in list order. Exactly the first 10 are gone and the last 15 remain.
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(Exists(listed[i].path), i >= 10) << listed[i].path;
}

// A file deep in a long path is shown elided in the file list, with its full path in the tooltip.
TEST_F(ResultManagerTest, ALongPathShowsItsFileNameWithTheWholePathInItsTip) {
  ProtectionSwitches quiet(0, 0, 0);
  const std::string name = "海边_日落_全景_2026.jpg";
  const std::string deep = m_dir.WriteFile(
      "Clients/Northwind_Traders/2023_Annual_Report/Photographs/Edited_for_print/Final_selection/" + name, "1");
  const std::string other = m_dir.WriteFile("copy/" + name, "1");
  const std::vector<CMarkedFile> marked = AddScannedGroup(m_list, {deep, other});

  // The dialog as the results view opens it, looked at while it is up; the user then cancels.
  std::vector<QString> shownAtEachWidth;
  QString tip;
  QTimer poll;
  poll.setInterval(10);
  // RunMarkedFilesAction blocks in the modal dialog, so a timer inspects the dialog while it is
  // up.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CDupResultMgrDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll.stop();
    QTableView* list = dialog->FileList();
    // Three widths are tried: the dialog's own, its minimum size hint and 300 pixels wider. At
    // each one the path column stays narrower than the full path, so elision is needed every time.
    for (const int width : {dialog->width(), dialog->minimumSizeHint().width(), dialog->width() + 300}) {
      dialog->resize(width, dialog->height());
      QCoreApplication::processEvents();
      const QString path = QString::fromStdString(deep);
      EXPECT_LT(list->columnWidth(0), list->fontMetrics().horizontalAdvance(path)) << "the path fits: nothing to see";
      // Of the texts painted in the list's viewport, only elided ones are kept. Exactly one per
      // width is expected.
      for (const QString& text : PaintedTexts(*list->viewport()))
        if (text.contains(QChar(u'…'))) shownAtEachWidth.push_back(text);
    }
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    // A tooltip event at the centre of the first cell stands in for the mouse resting there. The
    // tip's text is read before it is hidden.
    QHelpEvent hover(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list->viewport(), &hover);
    tip = QToolTip::text();
    QToolTip::hideText();
    // Rejecting the dialog lets RunMarkedFilesAction return. It still returns 1, as with the
    // rejected run earlier.
    dialog->reject();
  });
  poll.start();
  CFakePrompts prompts;
  CResultManager manager(m_list);
  EXPECT_EQ(manager.RunMarkedFilesAction(EResultMgrMode::Delete, {marked[0]}), 1);

  // At every width the line keeps the path's start and the whole file name, with "…" between them.
  ASSERT_EQ(shownAtEachWidth.size(), 3u);
  for (const QString& shown : shownAtEachWidth) {
    // Each elided line starts with the first four characters of the temporary folder's path and
    // ends with "/" and the whole file name.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(m_dir.Path()).left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/") + QString::fromStdString(name))) << shown.toStdString();
  }
  EXPECT_EQ(tip.toStdString(), deep);
}
