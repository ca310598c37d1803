// The real program started with a TMPDIR it cannot use: missing, read-only, a FIFO or a plain file, with and without
// a runtime folder of the session's. It says once, in its own words, which folder it gives up and why, uses /tmp as
// most programs do, and writes its report; nothing else reaches standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileOwner.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

/** Removes the runtime folder a run made in /tmp for the user, when none was there before it. */
class TmpRuntimeFolderKeeper {
 public:
  TmpRuntimeFolderKeeper() {
    std::string user;
    if (GetLoggedOnUserName(user)) m_folder = "/tmp/runtime-" + user;
    m_existed = m_folder.empty() || std::filesystem::exists(m_folder);
  }
  ~TmpRuntimeFolderKeeper() {
    if (!m_existed) ::rmdir(m_folder.c_str());
  }

 private:
  std::string m_folder;
  bool m_existed = true;
};

// Run by an ordinary user, for whom a folder without the right to write is one (the super-user may write anywhere).
TEST(UnusableTempFolder, TheRunSaysWhichFolderAndWhyAndUsesTmp) {
  if (RunAsOrdinaryUser()) return;
  const TmpRuntimeFolderKeeper keeper;
  TempDir dir;
  dir.WriteFile("tree/a/dup.txt", "the same bytes\n");
  dir.WriteFile("tree/b/dup.txt", "the same bytes\n");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
  ASSERT_EQ(::mkdir((dir / "readonly").c_str(), 0555), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  dir.WriteFile("plain", "a file\n");
  struct Case {
    const char* what;
    std::string folder;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"missing", dir / "missing", "不存在"},
      {"read-only", dir / "readonly", "当前用户不能在其中建立文件"},
      {"a FIFO", dir / "fifo", "不是文件夹，而是命名管道"},
      {"a plain file", dir / "plain", "不是文件夹，而是普通文件"},
  };
  int runs = 0;
  for (const Case& c : cases) {
    for (const bool runtimeFolder : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (runtimeFolder ? "" : ", no XDG_RUNTIME_DIR"));
      const std::string folder = dir / ("run" + std::to_string(++runs));
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      CProgramRun run(folder);
      run.SetEnv("TMPDIR", c.folder);
      if (!runtimeFolder) run.UnsetEnv("XDG_RUNTIME_DIR");
      const std::string report = folder + "/out.csv";
      const ProgramResult result = run.Run({"-project:" + project, "-csv:" + report, "-exit"});
      EXPECT_TRUE(result.normalExit);
      EXPECT_EQ(result.exitStatus, 0) << result.errorText;
      EXPECT_EQ(result.errorText,
                "geminor: 临时文件夹 " + c.folder + "（TMPDIR）不能使用：" + c.reason + "；改用 /tmp。\n");
      EXPECT_NE(TempDir::ReadFile(report).find(dir / "tree/b"), std::string::npos) << TempDir::ReadFile(report);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "readonly"));
}

}  // namespace
