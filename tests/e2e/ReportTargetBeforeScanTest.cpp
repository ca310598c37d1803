// The real program asked for a report it cannot write: the target is checked before the scan, so a run over a
// large tree is refused at once rather than after the whole scan. Whether a scan ran shows on standard error,
// where GEMINOR_DEBUG_SCAN_END=1 has every scan's end written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/DatedFileName.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kScanEnd = "scan end: posted";

class ReportTargetBeforeScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/a/dup.txt", "the same bytes\n");
    m_dir.WriteFile("tree/b/dup.txt", "the same bytes\n");
    m_project = m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "tree"}, {}));
    m_run.SetEnv("GEMINOR_DEBUG_SCAN_END", "1");
  }

  /** The names in a folder. */
  static std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
  std::string m_project;
};

// Run by an ordinary user, for whom a folder without the right to write is one (the super-user may write anywhere).
TEST_F(ReportTargetBeforeScanTest, AReportThatCannotBeWrittenIsRefusedBeforeTheScan) {
  if (RunAsOrdinaryUser()) return;
  ASSERT_EQ(::mkfifo((m_dir / "pipe.csv").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((m_dir / "readonly").c_str(), 0555), 0);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* reason;  ///< part of what standard error says; empty: the system's text
  };
  const std::vector<Case> cases = {
      {"a FIFO", {"-csv:" + (m_dir / "pipe.csv")}, "不是普通文件（命名管道）"},
      {"a missing folder", {"-csv:" + (m_dir / "missing/out.csv")}, ""},
      {"a missing folder, dated", {"-html:" + (m_dir / "missing/out.html"), "-date"}, ""},
      {"a folder this user cannot write", {"-xml:" + (m_dir / "readonly/out.xml")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-project:" + m_project};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("-exit");
    const ProgramResult result = m_run.Run(args);
    EXPECT_TRUE(result.normalExit);
    EXPECT_EQ(result.exitStatus, 5) << result.errorText;
    EXPECT_NE(result.errorText.find("geminor: 导出报告失败："), std::string::npos) << result.errorText;
    EXPECT_NE(result.errorText.find(c.reason), std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find(kScanEnd), std::string::npos) << "the scan ran:\n" << result.errorText;
  }
  EXPECT_TRUE(NamesIn(m_dir / "readonly").empty());
  struct stat st {};
  ASSERT_EQ(::lstat((m_dir / "pipe.csv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// What is checked is the name the report gets: with `date`, a FIFO at the name as given stands in no one's way.
TEST_F(ReportTargetBeforeScanTest, TheDatedNameIsTheOneChecked) {
  ASSERT_EQ(::mkfifo((m_dir / "out.csv").c_str(), 0644), 0);
  const std::time_t before = std::time(nullptr);
  const ProgramResult result = m_run.Run({"-project:" + m_project, "-csv:" + (m_dir / "out.csv"), "-date", "-exit"});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_NE(result.errorText.find(kScanEnd), std::string::npos) << result.errorText;
  const std::string dated = DatedFileWrittenBetween(m_dir / "out.csv", before, std::time(nullptr));
  EXPECT_NE(TempDir::ReadFile(dated).find("dup.txt"), std::string::npos) << dated;
}

// A window session asked for a report it cannot write says so before its scan, scans for the user all the same, and
// ends with the status of a report not written.
TEST_F(ReportTargetBeforeScanTest, AWindowSessionSaysSoBeforeItsScan) {
  ASSERT_EQ(::mkfifo((m_dir / "pipe.csv").c_str(), 0644), 0);
  m_run.Start({"-project:" + m_project, "-csv:" + (m_dir / "pipe.csv")});
  ASSERT_TRUE(m_run.WaitForErrorText("scan end: handled by CMainFrame"));
  m_run.Signal(SIGTERM);
  const ProgramResult result = m_run.Finish();
  EXPECT_TRUE(result.normalExit);
  EXPECT_EQ(result.exitStatus, 5) << result.errorText;
  const size_t refused = result.errorText.find("geminor: 导出报告失败：");
  ASSERT_NE(refused, std::string::npos) << result.errorText;
  EXPECT_LT(refused, result.errorText.find(kScanEnd)) << result.errorText;
}

}  // namespace
