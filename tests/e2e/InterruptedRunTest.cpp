// The real program stopped by SIGINT or SIGTERM in the middle of an unattended scan: it cancels the scan,
// writes no report, ends with status 4 and leaves nothing in its temporary folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

TEST(InterruptedRun, ASignalMidScanCancelsItWithoutAReportOrLeftovers) {
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    // More files than one sorted run holds: the scan is held with a run already written.
    for (int i = 0; i < 5000; ++i) dir.WriteFile("tree/f" + std::to_string(i % 50) + "/" + std::to_string(i), "x");
    const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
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
  }
}

}  // namespace
