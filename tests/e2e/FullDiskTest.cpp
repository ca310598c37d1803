// The real program run unattended where the disk fills up while it writes its report, as a file-size limit
// (`ulimit -f`) makes every write beyond it fail: the run ends with status 5 and leaves nothing of its own
// behind, and what was there before stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

// Room for the style sheet (about 1.5 KB) and the scan's sorted runs, not for the report of 120 files.
constexpr rlim_t kRoom = 16 * 1024;
constexpr int kFiles = 120;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/** What stood beside the report before the run. */
enum class EBefore { Nothing, UsersStyleSheet, TemplatesStyleSheet };

struct FullDiskCase {
  const char* label;
  EBefore before;
};

TEST(FullDisk, AnHtmlReportThatDoesNotFitLeavesNoStyleSheetOfItsOwnBehind) {
  const std::string templateSheet = TempDir::ReadFile(CFileUtil::GetAppFilePath("template/style.css"));
  ASSERT_FALSE(templateSheet.empty());
  ASSERT_LT(templateSheet.size(), kRoom / 4);
  for (const FullDiskCase& c : {FullDiskCase{"nothing there", EBefore::Nothing},
                                FullDiskCase{"the user's style sheet", EBefore::UsersStyleSheet},
                                FullDiskCase{"the template's style sheet", EBefore::TemplatesStyleSheet}}) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (int i = 0; i < kFiles; ++i) dir.WriteFile("t/f" + std::to_string(i), "the same bytes\n");
    const std::string project =
        dir.WriteFile("scan.gmr", ProjectText({dir / "t"}, {}, "[FileMatchOptions]\nMatchFileNames=0\n"));
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    const std::string sheet = dir / "out/style.css";
    std::string sheetBefore;
    if (c.before == EBefore::UsersStyleSheet) sheetBefore = "body { color: navy; }\n";
    if (c.before == EBefore::TemplatesStyleSheet) sheetBefore = templateSheet;
    struct stat statBefore {};
    if (c.before != EBefore::Nothing) {
      dir.WriteFile("out/style.css", sheetBefore);
      ASSERT_EQ(::stat(sheet.c_str(), &statBefore), 0);
    }

    CProgramRun run(dir.Path());
    run.SetFileSizeLimit(kRoom);
    const ProgramResult result = run.Run({"-project:" + project, "-html:" + (dir / "out/r.html"), "-exit"});
    EXPECT_TRUE(result.normalExit) << result.errorText;
    EXPECT_EQ(result.exitStatus, 5) << result.errorText;
    EXPECT_NE(result.errorText.find("导出报告失败"), std::string::npos) << result.errorText;

    if (c.before == EBefore::Nothing) {
      EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{});
    } else {
      EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"style.css"});
      EXPECT_EQ(TempDir::ReadFile(sheet), sheetBefore);
      struct stat statAfter {};
      ASSERT_EQ(::stat(sheet.c_str(), &statAfter), 0);
      EXPECT_EQ(statAfter.st_ino, statBefore.st_ino);
      EXPECT_EQ(statAfter.st_mtim.tv_sec, statBefore.st_mtim.tv_sec);
      EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
    }
  }
}

}  // namespace
