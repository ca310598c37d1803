// The real program stopped by SIGINT, SIGTERM or SIGHUP in the middle of a scan. An unattended run cancels
// the scan, writes no report and ends with status 4; a window session ends as a close of its window does,
// with the window's state saved and the project file left alone. Neither leaves anything in its temporary
// folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <QSettings>
#include <filesystem>
#include <string>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

/** A tree with more files than one sorted run holds, and a project that scans it. */
std::string MakeTreeAndProject(const TempDir& dir) {
  for (int i = 0; i < 5000; ++i) dir.WriteFile("tree/f" + std::to_string(i % 50) + "/" + std::to_string(i), "x");
  return dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
}

TEST(InterruptedRun, ASignalMidScanCancelsItWithoutAReportOrLeftovers) {
  for (const int signalNumber : kSignals) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    const std::string project = MakeTreeAndProject(dir);
    CProgramRun run(dir.Path());
    run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "4500");
    run.Start({"-project:" + project, "-csv:" + (dir / "out.csv"), "-exit"});
    ASSERT_TRUE(run.WaitForErrorText("扫描在 4500 个文件后暂停。"));
    EXPECT_TRUE(run.TempFolderEntries().empty()) << "a run being written has no name";
    run.Signal(signalNumber);
    const ProgramResult result = run.Finish();
    EXPECT_TRUE(result.normalExit) << result.errorText;
    EXPECT_EQ(result.exitStatus, 4) << result.errorText;
    EXPECT_NE(result.errorText.find("扫描已取消"), std::string::npos) << result.errorText;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
    EXPECT_TRUE(run.TempFolderEntries().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "config/Geminor.ini")) << "an unattended run stores no preference";
  }
}

TEST(InterruptedRun, ASignalToAWindowSessionEndsItLikeACloseWithItsStateSaved) {
  for (const int signalNumber : kSignals) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    const std::string project = MakeTreeAndProject(dir);
    const std::string projectText = TempDir::ReadFile(project);
    CProgramRun run(dir.Path());
    run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "4500");
    // A project named with `project` and no report: the window opens and scans it, and stays for the user.
    run.Start({"-project:" + project});
    ASSERT_TRUE(run.WaitForErrorText("扫描在 4500 个文件后暂停。"));
    run.Signal(signalNumber);
    const ProgramResult result = run.Finish();
    EXPECT_TRUE(result.normalExit) << result.errorText;
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    EXPECT_NE(result.errorText.find("正在结束"), std::string::npos) << result.errorText;
    EXPECT_TRUE(run.TempFolderEntries().empty()) << "the cancelled scan's runs are gone";
    EXPECT_EQ(TempDir::ReadFile(project), projectText);

    const QSettings saved(QString::fromStdString(dir / "config/Geminor.ini"), QSettings::IniFormat);
    for (const char* key : {"CommandBars/State", "DockingPaneLayouts/NormalLayout", "Settings/WindowPlacement"})
      EXPECT_TRUE(saved.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(saved.value(QStringLiteral("LastDocName")).toString().toStdString(), project);
  }
}

}  // namespace
