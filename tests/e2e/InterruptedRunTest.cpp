// The real program stopped by SIGINT, SIGTERM or SIGHUP in the middle of a scan or of its report. An
// unattended run stopped in its scan cancels the scan, writes no report and ends with status 4; stopped in its
// report, it stops the report and ends with status 5; a window session ends as a close of its window does,
// with the window's state saved and the project file left alone. None leaves anything in its temporary
// folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <QSettings>
#include <filesystem>
#include <string>
#include <vector>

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

// The names in a folder that begin with `prefix`.
std::vector<std::string> NamesBeginningWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(InterruptedRun, ASignalWhileTheReportIsWrittenStopsTheReportAndSaysSo) {
  // Without a window (-exit) and with one (a report and no -exit: the export dialog writes it).
  const std::vector<std::string> ends[] = {{"-exit"}, {}};
  for (const int signalNumber : kSignals) {
    for (const std::vector<std::string>& end : ends) {
      SCOPED_TRACE(std::to_string(signalNumber) + (end.empty() ? " in the window" : " without a window"));
      TempDir dir;
      for (int group = 0; group < 5; ++group)
        for (const char* copy : {"a", "b"})
          dir.WriteFile("tree/" + std::to_string(group) + copy, "group " + std::to_string(group) + "\n");
      const std::string project =
          dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}, "[FileMatchOptions]\nMatchFileNames=0\n"));
      CProgramRun run(dir.Path());
      run.SetEnv("GEMINOR_DEBUG_HOLD_REPORT", "2");
      std::vector<std::string> args = {"-project:" + project, "-csv:" + (dir / "out.csv")};
      args.insert(args.end(), end.begin(), end.end());
      run.Start(args);
      ASSERT_TRUE(run.WaitForErrorText("报告在 2 个重复文件组后暂停。"));
      EXPECT_EQ(NamesBeginningWith(dir.Path(), ".gmr-report-").size(), 1u) << "the report is being written";
      run.Signal(signalNumber);
      const ProgramResult result = run.Finish();
      EXPECT_TRUE(result.normalExit) << result.errorText;
      EXPECT_EQ(result.exitStatus, 5) << result.errorText;
      EXPECT_NE(result.errorText.find("报告已停止，未写入报告"), std::string::npos) << result.errorText;
      EXPECT_EQ(result.errorText.find("扫描已取消"), std::string::npos) << "the scan had completed\n"
                                                                        << result.errorText;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
      EXPECT_TRUE(NamesBeginningWith(dir.Path(), ".gmr-report-").empty());
      EXPECT_TRUE(run.TempFolderEntries().empty());
      if (!end.empty()) {
        EXPECT_FALSE(std::filesystem::exists(dir / "config/Geminor.ini")) << "a run without a window stores nothing";
      }
    }
  }
}

// A signal that comes once the report is complete, as it is flushed and put in place, no longer stops it: the
// report is there, whole, and the run says so and ends as done, with and without a window.
TEST(InterruptedRun, ASignalOnceTheReportIsCompleteLeavesItInPlaceAndSaysSo) {
  const std::vector<std::string> ends[] = {{"-exit"}, {}};
  for (const std::vector<std::string>& end : ends) {
    SCOPED_TRACE(end.empty() ? "in the window" : "without a window");
    TempDir dir;
    for (int group = 0; group < 3; ++group)
      for (const char* copy : {"a", "b"})
        dir.WriteFile("tree/" + std::to_string(group) + copy, "group " + std::to_string(group) + "\n");
    const std::string project =
        dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}, "[FileMatchOptions]\nMatchFileNames=0\n"));
    CProgramRun run(dir.Path());
    run.SetEnv("GEMINOR_DEBUG_HOLD_REPORT", "100");
    std::vector<std::string> args = {"-project:" + project, "-csv:" + (dir / "out.csv")};
    args.insert(args.end(), end.begin(), end.end());
    run.Start(args);
    ASSERT_TRUE(run.WaitForErrorText("报告在 100 个重复文件组后暂停。"));
    run.Signal(SIGTERM);
    const ProgramResult result = run.Finish();
    EXPECT_TRUE(result.normalExit) << result.errorText;
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    EXPECT_NE(result.errorText.find("报告在停止之前已经写完。"), std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find("未写入报告"), std::string::npos) << result.errorText;
    const std::string csv = TempDir::ReadFile(dir / "out.csv");
    for (int group = 0; group < 3; ++group) EXPECT_NE(csv.find(std::to_string(group) + "a"), std::string::npos) << csv;
    EXPECT_TRUE(NamesBeginningWith(dir.Path(), ".gmr-report-").empty());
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
