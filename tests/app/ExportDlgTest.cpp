// The export dialog offscreen: stored choices, extensions, the checks before an export, its end and the unattended export.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/ExportDlg.h"
#include "app/UnattendedRun.h"
#include "engine/DupList.h"
#include "platform/FileUtil.h"
#include "platform/SystemError.h"
#include "platform/WinRegistry.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/app/HeldOwnerLookUp.h"
#include "tests/support/DatedFileName.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

using Dlg = CExportDlg;

// -1 marks a value that was never stored.
int32_t StoredInt(const char* name) { return CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, -1); }

// "-" tells a path that was never stored apart from an empty one.
std::string StoredPath() { return CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportPath, "-"); }

class ExportDlgTest : public ::testing::Test {
 protected:
  // Every test starts with the one-group list; TearDown empties it again.
  void SetUp() override { FillList(); }
  void TearDown() override { CDupList::GetInstance().Reset(); }

  /** One group of two files in the duplicate list, their owners not looked up yet. */
  static void FillList() {
    CDupList& list = CDupList::GetInstance();
    list.Reset();
    auto group = std::make_unique<CDupGroup>();
    // Two files with the same name, size and time in different folders form the single group that
    // reports are checked against.
    group->AddFile(CDupFileInfo("same.dat", "/data/one", 1000, 1124700000));
    group->AddFile(CDupFileInfo("same.dat", "/data/two", 1000, 1124700000));
    list.AppendGroup(std::move(group));
  }

  static QLineEdit* PathEdit(Dlg& dlg) { return static_cast<QLineEdit*>(dlg.GetDlgItem(Dlg::IDC_EDIT_PATH)); }
  static QAbstractButton* Button(Dlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }

  /** Runs the event loop until the dialog's export has ended (a guard ends a hang). */
  static void WaitForExport(Dlg& dlg) {
    // Returns at once when no export runs. The 20000 ms single-shot timer ends the wait if
    // exportFinished never arrives, so a hang fails the checks rather than stalling the run.
    if (!dlg.IsExporting()) return;
    QEventLoop loop;
    QObject::connect(&dlg, &Dlg::exportFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
  }

  TempDir m_dir;
  CFakePrompts m_prompts;
};

TEST(ExportDlgPath, ChangesTheExtensionOfAnAbsoluteFilePathOnly) {
  // Only absolute paths that end in a file name change. "d.html" is relative and stays. "/r/noext"
  // gains ".csv". In "/r.d/x" the dot belongs to the folder, so ".csv" is appended. "/r/a.b.html"
  // loses only its last extension. Paths beginning with "//", a trailing "/" and the empty string
  // are kept as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"/r/d.html", "/r/d.csv"},   {"d.html", "d.html"},         {"/r/noext", "/r/noext.csv"},
      {"/r.d/x", "/r.d/x.csv"},    {"/r/a.b.html", "/r/a.b.csv"}, {"//server/share/r.html", "//server/share/r.html"},
      {"/r/", "/r/"},              {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(CReportExport::ChangeExtension(path, "csv"), expected) << path;
}

TEST_F(ExportDlgTest, OpensOnHtmlWithTheStoredChoicesAndFormatsChangeTheExtension) {
  CWinRegistry registry;
  registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportPath, "/out/report.csv");
  // The stored column bits 0x41 must come out as Name and Folder checked and Type unchecked.
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportCols, 0x41);
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kWarnTargetPathExists, 0);
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kAutoClose, 1);
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportOpenReport, 0);

  Dlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("导出重复文件报告"));
  EXPECT_TRUE(Button(dlg, Dlg::IDC_RADIO_HTML)->isChecked());
  // The stored path ends in .csv, but the dialog always opens on HTML and gives the path the
  // matching extension.
  EXPECT_EQ(PathEdit(dlg)->text(), QStringLiteral("/out/report.html"));
  EXPECT_EQ(dlg.GetColumnChecks(), 0x41u);
  EXPECT_TRUE(Button(dlg, Dlg::IDC_COL_NAME)->isChecked());
  EXPECT_TRUE(Button(dlg, Dlg::IDC_COL_FOLDER)->isChecked());
  EXPECT_FALSE(Button(dlg, Dlg::IDC_COL_TYPE)->isChecked());
  EXPECT_FALSE(Button(dlg, Dlg::IDC_WARN_EXISTS)->isChecked());
  EXPECT_TRUE(Button(dlg, Dlg::IDC_AUTO_CLOSE)->isChecked());
  EXPECT_FALSE(Button(dlg, Dlg::IDC_OPEN_REPORT)->isChecked());
  // Cancel stays disabled while no export is running.
  EXPECT_FALSE(Button(dlg, Dlg::IDC_BUTTON_CANCEL)->isEnabled());

  Button(dlg, Dlg::IDC_RADIO_XML)->click();
  EXPECT_EQ(PathEdit(dlg)->text(), QStringLiteral("/out/report.xml"));
  // A relative path is left alone when the format changes, following the ChangeExtension rule
  // above.
  PathEdit(dlg)->setText(QStringLiteral("relative.xml"));
  Button(dlg, Dlg::IDC_RADIO_CSV)->click();
  EXPECT_EQ(PathEdit(dlg)->text(), QStringLiteral("relative.xml"));
}

// Choosing a format puts its extension on the path only when the path may take a report: a FIFO (or a device, a
// folder) is kept as it stands and refused, never turned into a new file beside it.
TEST_F(ExportDlgTest, AFormatPutsNoExtensionOnAPathThatCannotTakeAReport) {
  const std::string pipe = m_dir / "pipe";
  // A FIFO made in the temporary folder stands for a path that exists but is not a regular file.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  Dlg dlg;
  PathEdit(dlg)->setText(QString::fromStdString(pipe));
  Button(dlg, Dlg::IDC_RADIO_CSV)->click();
  EXPECT_EQ(PathEdit(dlg)->text().toStdString(), pipe);
  // The pipe is refused with a single message naming what kind of file it is, and it does not
  // become a new file with the new extension beside it.
  EXPECT_FALSE(dlg.StartExport());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_NE(m_prompts.messages[0].text.indexOf(QStringLiteral("不是普通文件（命名管道）")), -1)
      << m_prompts.messages[0].text.toStdString();
  EXPECT_FALSE(dlg.IsExporting());
  EXPECT_FALSE(CFileUtil::FileExists(pipe + ".csv"));
}

TEST_F(ExportDlgTest, WithoutColumnsNothingIsWritten) {
  Dlg dlg;
  PathEdit(dlg)->setText(QString::fromStdString(m_dir / "r.html"));
  // With no column checked, StartExport is refused with one message and no file is created.
  dlg.SetColumnChecks(0);
  EXPECT_FALSE(dlg.StartExport());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("你必须启用最少一个导出报告列。"));
  EXPECT_FALSE(dlg.IsExporting());
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "r.html"));
}

TEST_F(ExportDlgTest, AnExistingReportIsReplacedOnlyAfterYes) {
  const std::string target = m_dir.WriteFile("r.csv", "old report");
  Dlg dlg;
  Button(dlg, Dlg::IDC_RADIO_CSV)->click();
  PathEdit(dlg)->setText(QString::fromStdString(target));
  ASSERT_TRUE(Button(dlg, Dlg::IDC_WARN_EXISTS)->isChecked());

  // Answers are used in order. No and then Cancel each refuse the export, and the old report stays
  // as it was.
  m_prompts.answers = {QMessageBox::No, QMessageBox::Cancel};
  EXPECT_FALSE(dlg.StartExport());
  EXPECT_FALSE(dlg.StartExport());
  EXPECT_EQ(m_prompts.messages.back().text, QStringLiteral("导出目标文件路径已经存在，你希望替换它吗？"));
  EXPECT_EQ(TempDir::ReadFile(target), "old report");

  // Turning off opening means nothing is opened after the written export.
  Button(dlg, Dlg::IDC_OPEN_REPORT)->setChecked(false);
  m_prompts.answers = {QMessageBox::Yes};
  ASSERT_TRUE(dlg.StartExport());
  // During the export, Export is disabled and Cancel enabled; both swap back once it ends.
  EXPECT_FALSE(Button(dlg, Dlg::IDC_BUTTON_EXPORT)->isEnabled());
  EXPECT_TRUE(Button(dlg, Dlg::IDC_BUTTON_CANCEL)->isEnabled());
  WaitForExport(dlg);
  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Written);
  EXPECT_NE(TempDir::ReadFile(target).find("/data/two"), std::string::npos);
  EXPECT_TRUE(Button(dlg, Dlg::IDC_BUTTON_EXPORT)->isEnabled());
  EXPECT_FALSE(Button(dlg, Dlg::IDC_BUTTON_CANCEL)->isEnabled());
}

TEST_F(ExportDlgTest, FinishedReportIsOpenedAndAFailedOpenIsTold) {
  Dlg dlg;
  PathEdit(dlg)->setText(QString::fromStdString(m_dir / "r.html"));
  ASSERT_TRUE(Button(dlg, Dlg::IDC_OPEN_REPORT)->isChecked());
  // openSucceeds = false makes the fake open fail. The dialog must still have asked for the file's
  // URL, and then it reports the failure.
  m_prompts.openSucceeds = false;
  ASSERT_TRUE(dlg.StartExport());
  WaitForExport(dlg);
  ASSERT_EQ(m_prompts.opened.size(), 1u);
  EXPECT_EQ(m_prompts.opened[0], QUrl::fromLocalFile(QString::fromStdString(m_dir / "r.html")));
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("打开报告文件失败；无缺省关联程序，不能启动。"));
}

TEST_F(ExportDlgTest, FailedExportIsToldAndNothingIsOpened) {
  Dlg dlg;
  // The missing folder passes the checks, so StartExport returns true. Only the writing fails, and
  // that is reported with a Critical icon; nothing is opened.
  PathEdit(dlg)->setText(QString::fromStdString(m_dir / "missing/folder/r.html"));
  ASSERT_TRUE(dlg.StartExport());
  WaitForExport(dlg);
  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Failed);
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_TRUE(m_prompts.messages[0].text.startsWith(QStringLiteral("导出报告失败：")))
      << m_prompts.messages[0].text.toStdString();
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(m_prompts.opened.empty());
}

TEST_F(ExportDlgTest, ClosingKeepsEveryChoice) {
  {
    Dlg dlg;
    // The spaces around the path are trimmed before it is stored. Each click toggles its check
    // from its state at opening.
    PathEdit(dlg)->setText(QStringLiteral("  /kept/r.html  "));
    dlg.SetColumnChecks(0x82);
    Button(dlg, Dlg::IDC_OPEN_REPORT)->click();
    Button(dlg, Dlg::IDC_AUTO_CLOSE)->click();
    Button(dlg, Dlg::IDC_BUTTON_CLOSE)->click();
  }
  EXPECT_EQ(StoredPath(), "/kept/r.html");
  EXPECT_EQ(StoredInt(Dlg::kExportCols), 0x82);
  EXPECT_EQ(StoredInt(Dlg::kExportOpenReport), 0);
  EXPECT_EQ(StoredInt(Dlg::kAutoClose), 1);
  // The replace warning was left as it opened, checked, and is stored as 1.
  EXPECT_EQ(StoredInt(Dlg::kWarnTargetPathExists), 1);
}

/** The question of a close while a report is being written. */
const QString kStopQuestion = QStringLiteral(
    "导出正在进行。要停止导出并关闭这个窗口吗？\n\n停止后不会留下报告文件（原有的同名文件保持不变）；选择“否”则继续导出"
    "。");

/** The names in a folder, sorted. */
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  // The filename is converted to std::string, which works without a conversion call on POSIX,
  // where paths are narrow strings.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each way of closing the dialog while its report is being written asks first; a stop is awaited with the dialog
// open, then it closes, and neither the report nor its temporary file is left: the earlier report stays whole.
TEST_F(ExportDlgTest, ClosingWhileAReportIsWrittenAsksAndAStopLeavesNothingOfIt) {
  const std::string target = m_dir.WriteFile("r.csv", "an earlier report");
  // Each way of closing is paired with the result the dialog must end with: close() and Escape
  // reject, while the Close button accepts.
  const struct {
    const char* way;
    std::function<void(Dlg&)> close;
    int result;
  } closes[] = {
      {"the window's close", [](Dlg& dlg) { dlg.close(); }, QDialog::Rejected},
      {"Escape", [](Dlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, QDialog::Rejected},
      {"the Close button", [](Dlg& dlg) { Button(dlg, Dlg::IDC_BUTTON_CLOSE)->click(); }, QDialog::Accepted},
  };
  for (const auto& c : closes) {
    SCOPED_TRACE(c.way);
    m_prompts.messages.clear();
    // The list is filled again and the messages are cleared each round, so every export starts
    // from one group and one recorded question.
    FillList();
    // held keeps the export from finishing until Release, so each close lands while the report is
    // being written.
    CHeldOwnerLookUp held;
    Dlg dlg;
    // Whatever fails below, the writer is let go before the dialog waits for it.
    const auto release = qScopeGuard([&held] { held.Release(); });
    Button(dlg, Dlg::IDC_RADIO_CSV)->click();
    PathEdit(dlg)->setText(QString::fromStdString(target));
    // With the replace warning off, the stop question is the only message recorded.
    Button(dlg, Dlg::IDC_WARN_EXISTS)->setChecked(false);
    Button(dlg, Dlg::IDC_OPEN_REPORT)->setChecked(false);
    dlg.show();
    Button(dlg, Dlg::IDC_BUTTON_EXPORT)->click();
    ASSERT_TRUE(dlg.IsExporting());
    ASSERT_TRUE(held.WaitUntilHeld());

    m_prompts.answers = {QMessageBox::Yes};
    c.close(dlg);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].text, kStopQuestion);
    EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(m_prompts.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(m_prompts.messages[0].defaultButton, QMessageBox::No);
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays until the stopped export has ended";
    // Once a stop has been chosen, Cancel is disabled.
    EXPECT_FALSE(Button(dlg, Dlg::IDC_BUTTON_CANCEL)->isEnabled());
    // A second close meanwhile asks nothing more.
    dlg.close();
    EXPECT_EQ(m_prompts.messages.size(), 1u);

    // After release, the worker ends as cancelled and the dialog closes itself with the expected
    // result.
    held.Release();
    WaitForExport(dlg);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), c.result);
    EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Cancelled);
    EXPECT_EQ(TempDir::ReadFile(target), "an earlier report");
    // Only the earlier r.csv may remain in the folder, with no temporary file left beside it.
    EXPECT_EQ(NamesIn(m_dir.Path()), std::vector<std::string>{"r.csv"});
  }
}

// Answered No, the question leaves the report being written and the dialog open; the report is written whole, and
// a close after that asks nothing.
TEST_F(ExportDlgTest, AReportIsWrittenOnWhenTheDialogIsKeptOpen) {
  const std::string target = m_dir / "r.csv";
  CHeldOwnerLookUp held;
  Dlg dlg;
  const auto release = qScopeGuard([&held] { held.Release(); });
  Button(dlg, Dlg::IDC_RADIO_CSV)->click();
  PathEdit(dlg)->setText(QString::fromStdString(target));
  Button(dlg, Dlg::IDC_OPEN_REPORT)->setChecked(false);
  dlg.show();
  Button(dlg, Dlg::IDC_BUTTON_EXPORT)->click();
  ASSERT_TRUE(held.WaitUntilHeld());

  // Answering No keeps the export running and the dialog open, with Cancel still enabled.
  m_prompts.answers = {QMessageBox::No};
  dlg.close();
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, kStopQuestion);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.IsExporting());
  EXPECT_TRUE(Button(dlg, Dlg::IDC_BUTTON_CANCEL)->isEnabled());

  held.Release();
  WaitForExport(dlg);
  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Written);
  EXPECT_NE(TempDir::ReadFile(target).find("/data/two"), std::string::npos);
  EXPECT_TRUE(dlg.isVisible());
  // With the export finished, a close hides the dialog at once and asks nothing; the message count
  // stays at one.
  dlg.close();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(m_prompts.messages.size(), 1u);
}

TEST_F(ExportDlgTest, UnattendedExportWritesTheDatedReportClosesAndStoresNothing) {
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportPath, "/kept/r.html");
  CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportOpenReport, 1);
  // "-html" has no value, while "-csv:" names a path, and CSV is the radio that ends up checked.
  // There is no "-exit", so the export waits kUnattendedDelayMs before starting.
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-html", "-csv:" + (m_dir / "r.txt"), "-date"});
  CUnattendedRun run(parser);
  Dlg dlg(nullptr, &run);
  EXPECT_TRUE(dlg.IsUnattended());
  EXPECT_EQ(dlg.UnattendedDelay(), Dlg::kUnattendedDelayMs);
  EXPECT_TRUE(Button(dlg, Dlg::IDC_RADIO_CSV)->isChecked());
  EXPECT_FALSE(Button(dlg, Dlg::IDC_OPEN_REPORT)->isChecked());
  // The 20 s single-shot reject only ends exec if the dialog never closes itself.
  QTimer::singleShot(20000, &dlg, &QDialog::reject);
  const std::time_t before = std::time(nullptr);
  dlg.exec();

  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Written);
  // The path given was r.txt, but the dated report is looked for under r.csv, so the CSV extension
  // replaced .txt. The report has to carry a date between the two time readings.
  const std::string dated = DatedFileWrittenBetween(m_dir / "r.csv", before, std::time(nullptr));
  EXPECT_NE(TempDir::ReadFile(dated).find("/data/one"), std::string::npos) << dated;
  // An unattended run stores nothing: the earlier path and the open-report value stay, and the
  // columns remain unstored (-1).
  EXPECT_EQ(StoredPath(), "/kept/r.html");
  EXPECT_EQ(StoredInt(Dlg::kExportOpenReport), 1);
  EXPECT_EQ(StoredInt(Dlg::kExportCols), -1);
  EXPECT_TRUE(m_prompts.opened.empty());
}

TEST_F(ExportDlgTest, UnattendedExportThatCannotStartClosesWithAFailure) {
  // Stored column bits of 0 leave nothing to export, so the unattended export cannot start.
  CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, Dlg::kExportCols, 0);
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-xml:" + (m_dir / "r.xml"), "-exit"});
  CUnattendedRun run(parser);
  Dlg dlg(nullptr, &run);
  // A run that ends by itself starts its export at once.
  EXPECT_EQ(dlg.UnattendedDelay(), 0);
  QTimer::singleShot(20000, &dlg, &QDialog::accept);
  // The guard timer would accept, so a Rejected result shows that the dialog closed itself as
  // failed.
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Failed);
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "r.xml"));
  // The stored columns are still 0; the failed run wrote nothing to the settings.
  EXPECT_EQ(StoredInt(Dlg::kExportCols), 0);
}

// A dialog whose worker the system would not make says why, with the system's reason; an unattended one ends as
// failed with nothing written.
TEST_F(ExportDlgTest, WithoutAThreadTheDialogSaysWhyAndAnUnattendedExportFails) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  // The expected text carries the system's message for EAGAIN, which is what thread creation
  // returns when a resource limit such as the process count is reached.
  const QString failed = QStringLiteral("错误 - 导出线程初始化失败。无法创建线程：%1\r\n请报告这个事件给技术支持。")
                             .arg(QString::fromStdString(GetErrnoText(EAGAIN)));
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-xml:" + (m_dir / "r.xml"), "-exit"});
  CUnattendedRun run(parser);
  std::unique_ptr<Dlg> attended;
  std::unique_ptr<Dlg> unattended;
  {
    // Both dialogs are built while no new thread can be made. The limit is lifted when noThreads
    // leaves scope, before exec runs.
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    attended = std::make_unique<Dlg>(nullptr, nullptr);
    unattended = std::make_unique<Dlg>(nullptr, &run);
  }
  QTimer::singleShot(20000, unattended.get(), &QDialog::accept);
  EXPECT_EQ(unattended->exec(), QDialog::Rejected);
  EXPECT_EQ(unattended->GetOutcome(), Dlg::EOutcome::Failed);
  EXPECT_FALSE(CFileUtil::FileExists(m_dir / "r.xml"));
  ASSERT_FALSE(m_prompts.messages.empty());
  // Every message from either dialog must carry the same text and a Critical icon.
  for (const CFakePrompts::Message& message : m_prompts.messages) {
    EXPECT_EQ(message.icon, QMessageBox::Critical);
    EXPECT_EQ(message.text, failed);
  }
}

/** A FIFO at `path` with a reader held open without blocking, so that a writer that opened it would not hang. */
class CFifoTarget {
 public:
  explicit CFifoTarget(const std::string& path) : m_path(path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    // Opening a FIFO for reading with O_NONBLOCK returns at once even with no writer. While this
    // reader stays open, a writer's open of the FIFO does not block.
    m_reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(m_reader, 0) << path;
  }
  ~CFifoTarget() { ::close(m_reader); }
  CFifoTarget(const CFifoTarget&) = delete;
  CFifoTarget& operator=(const CFifoTarget&) = delete;

  /** True while the path is still the FIFO and nothing was written into it. */
  bool Untouched() const {
    struct stat st {};
    char byte = 0;
    // On this non-blocking reader, read gives 0 or -1 when no byte is waiting, and 1 when
    // something was written. lstat confirms that the path itself is still a FIFO and has not been
    // replaced.
    const ssize_t got = ::read(m_reader, &byte, 1);
    return ::lstat(m_path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && got <= 0;
  }

 private:
  std::string m_path;
  int m_reader = -1;
};

TEST_F(ExportDlgTest, ATargetThatIsNotAFileIsRefusedAtOnceWithoutTheReplaceQuestion) {
  const CFifoTarget fifo(m_dir / "r.csv");
  Dlg dlg;
  Button(dlg, Dlg::IDC_RADIO_CSV)->click();
  PathEdit(dlg)->setText(QString::fromStdString(m_dir / "r.csv"));
  // The replace warning is on, yet the FIFO is refused with one Critical message and no replace
  // question.
  ASSERT_TRUE(Button(dlg, Dlg::IDC_WARN_EXISTS)->isChecked());

  EXPECT_FALSE(dlg.StartExport());
  EXPECT_FALSE(dlg.IsExporting());
  EXPECT_TRUE(Button(dlg, Dlg::IDC_BUTTON_EXPORT)->isEnabled());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  const QString text = m_prompts.messages[0].text;
  EXPECT_TRUE(text.contains(QString::fromStdString(m_dir / "r.csv")) &&
              text.contains(QStringLiteral("不是普通文件（命名管道）")))
      << text.toStdString();
  EXPECT_TRUE(fifo.Untouched());
}

TEST_F(ExportDlgTest, UnattendedExportToAFifoFailsAndLeavesIt) {
  const CFifoTarget fifo(m_dir / "r.csv");
  const CCmdLineParser parser(std::vector<std::string>{"-project:/p.gmr", "-csv:" + (m_dir / "r.csv"), "-exit"});
  CUnattendedRun run(parser);
  Dlg dlg(nullptr, &run);
  QTimer::singleShot(20000, &dlg, &QDialog::accept);
  dlg.exec();
  EXPECT_EQ(dlg.GetOutcome(), Dlg::EOutcome::Failed);
  // The unattended error text has to name the pipe kind, and the FIFO has to stay untouched.
  EXPECT_TRUE(dlg.GetErrorText().contains(QStringLiteral("命名管道"))) << dlg.GetErrorText().toStdString();
  EXPECT_TRUE(fifo.Untouched());
}

}  // namespace
