// The real program, run by the super-user, whose settings file lies in a sticky folder that everyone may write (as
// /tmp), where user 65534 put a link: in place of the file (GEMINOR_CONFIG_DIR names the folder), or in place of
// the program's folder of settings (XDG_CONFIG_HOME names it). The link leads to the super-user's own private file.
// Neither a window session, which saves its state as it closes, nor an unattended run reads or writes through the
// link: the file behind it keeps its content, owner and mode, and the user is told once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kSecret = "[Settings]\nShowSplash=0\n";
constexpr uid_t kOtherUser = 65534;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

/** Where the link stands, and how the run is made. */
struct SSettingsCase {
  const char* label;
  bool folderLink;  ///< the link stands for the folder of settings (XDG_CONFIG_HOME), else for the file
  bool window;      ///< a window session, ended as a close of its window is; else an unattended run
};

void PrintTo(const SSettingsCase& c, std::ostream* out) { *out << c.label; }

class SettingsFileTest : public ::testing::TestWithParam<SSettingsCase> {};

TEST_P(SettingsFileTest, ALinkAnotherUserPlantedForTheSettingsFileIsNeitherReadNorWrittenAndTheUserIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can have another user plant a link";
  const SSettingsCase& c = GetParam();
  TempDir dir;
  dir.WriteFile("tree/a/dup.txt", "the same bytes\n");
  dir.WriteFile("tree/b/dup.txt", "the same bytes\n");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
  const std::string secret = dir.WriteFile("private/Geminor.ini", kSecret);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chmod((dir / "private").c_str(), 0700), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);

  CProgramRun run(dir.Path());
  std::string settings = shared + "/Geminor.ini";
  std::string link = settings;
  int planted = 0;
  if (c.folderLink) {
    run.UnsetEnv("GEMINOR_CONFIG_DIR");
    run.SetEnv("XDG_CONFIG_HOME", shared);
    link = shared + "/Velquist Software";
    settings = link + "/Geminor.ini";
    planted = PlantLinkAsOrdinaryUser(shared, "Velquist Software", dir / "private");
  } else {
    run.SetEnv("GEMINOR_CONFIG_DIR", shared);
    planted = PlantLinkAsOrdinaryUser(shared, "Geminor.ini", secret);
  }
  if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
  ASSERT_EQ(planted, 0);

  const std::string notice = "geminor: 无法使用设置文件 " + settings + "，本次运行不读取也不保存设置：\n" + link +
                             ": 是其他用户在所有人可写的共享文件夹（带粘滞位）中建立的符号链接，不能写入\n";
  if (c.window) {
    // The window opens, tells the user in a box, scans the project and holds; the end of the session closes it, and
    // the window saves its bars, layout, placement and last project.
    run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "1");
    run.Start({"-project:" + project});
    ASSERT_TRUE(run.WaitForErrorText("扫描在 1 个文件后暂停。"));
    run.Signal(SIGTERM);
    const ProgramResult result = run.Finish();
    EXPECT_TRUE(result.normalExit) << result.errorText;
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    EXPECT_NE(result.errorText.find("正在结束"), std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find("无法使用设置文件"), std::string::npos) << result.errorText;
  } else {
    const ProgramResult result = run.Run({"-project:" + project, "-csv:" + (dir / "out.csv"), "-exit"});
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    const size_t first = result.errorText.find(notice);
    EXPECT_NE(first, std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find("无法使用设置文件", first + notice.size()), std::string::npos) << result.errorText;
    EXPECT_NE(TempDir::ReadFile(dir / "out.csv").find("dup.txt"), std::string::npos);
  }

  EXPECT_EQ(TempDir::ReadFile(secret), kSecret);
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(NamesIn(dir / "private"), std::vector<std::string>{"Geminor.ini"});
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(NamesIn(shared).size(), 1u);
}

const SSettingsCase kCases[] = {
    {"FileLinkWindow", false, true},
    {"FileLinkUnattended", false, false},
    {"FolderLinkWindow", true, true},
    {"FolderLinkUnattended", true, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, SettingsFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
