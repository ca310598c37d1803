// The real program under a limit on the size of the files it writes (`ulimit -f`, prlimit --fsize), as a user's
// machine may set it: a write past the limit fails as on a full disk instead of killing the program. A scan whose
// sorted runs pass the limit fails with status 4, a report that passes it with status 5, and neither leaves a file
// behind; a window session lives on.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SystemError.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

/** Files of the tree: 500 pairs of equal files, whose sorted run of match keys takes some 40 KB or more. */
constexpr int kPairs = 500;
/** Far below what the sorted run needs. */
constexpr rlim_t kBelowTheRuns = 8 * 1024;
/** Above what the sorted run needs and below what an HTML or XML report of the pairs needs (some 280 and 600 KB). */
constexpr rlim_t kBelowTheReport = 128 * 1024;

class FileSizeLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kPairs; ++i)
      for (const char* folder : {"tree/a/", "tree/b/"})
        m_dir.WriteFile(folder + std::to_string(i), "content " + std::to_string(i) + "\n");
    m_project = m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "tree"}, {}));
    std::filesystem::create_directory(m_reports);
  }

  /** What lies in the folder of the report's target. */
  std::vector<std::string> ReportFolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_reports)) names.push_back(entry.path().filename());
    return names;
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
  std::string m_project;
  const std::string m_reports = m_dir / "reports";
};

TEST_F(FileSizeLimitTest, SortedRunsPastTheLimitFailTheScanWithStatusFourAndLeaveNothing) {
  m_run.SetFileSizeLimit(kBelowTheRuns);
  const ProgramResult result = m_run.Run({"-project:" + m_project, "-xml:" + m_reports + "/out.xml", "-exit"});
  ASSERT_TRUE(result.normalExit) << "the program was killed by the limit";
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  EXPECT_NE(result.errorText.find("无法写入临时文件"), std::string::npos) << result.errorText;
  EXPECT_NE(result.errorText.find(GetErrnoText(EFBIG)), std::string::npos) << result.errorText;
  EXPECT_TRUE(ReportFolderEntries().empty());
  EXPECT_TRUE(m_run.TempFolderEntries().empty());
}

TEST_F(FileSizeLimitTest, AReportPastTheLimitIsNotWrittenStatusFiveAndNothingIsLeftBesideItsTarget) {
  m_run.SetFileSizeLimit(kBelowTheReport);
  for (const char* option : {"-html:", "-xml:"}) {
    SCOPED_TRACE(option);
    const ProgramResult result = m_run.Run({"-project:" + m_project, option + m_reports + "/out.txt", "-exit"});
    ASSERT_TRUE(result.normalExit) << "the program was killed by the limit";
    EXPECT_EQ(result.exitStatus, 5) << result.errorText;
    EXPECT_NE(result.errorText.find("导出报告失败："), std::string::npos) << result.errorText;
    EXPECT_NE(result.errorText.find(GetErrnoText(EFBIG)), std::string::npos) << result.errorText;
    EXPECT_EQ(ReportFolderEntries(), std::vector<std::string>{});
    EXPECT_TRUE(m_run.TempFolderEntries().empty());
  }
}

TEST_F(FileSizeLimitTest, AWindowSessionOutlivesAScanPastTheLimit) {
  m_run.SetFileSizeLimit(kBelowTheRuns);
  m_run.SetEnv("GEMINOR_DEBUG_SCAN_END", "1");
  // The project named without a report: the window scans it and stays for the user, who is told of the failure.
  m_run.Start({"-project:" + m_project});
  ASSERT_TRUE(m_run.WaitForErrorText("scan end: handled by CMainFrame")) << "the program was killed by the limit";
  m_run.Signal(SIGTERM);
  const ProgramResult result = m_run.Finish();
  EXPECT_TRUE(result.normalExit) << result.errorText;
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_TRUE(m_run.TempFolderEntries().empty());
}

}  // namespace
