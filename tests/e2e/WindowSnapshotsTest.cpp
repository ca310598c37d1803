// The pictures the real program takes of its window for the documentation (GEMINOR_SNAPSHOT_DIR) are written as every
// file it keeps: a link in their folder is followed only where it may be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kOld = "the file as it was\n";

// The picture of the main window is to go where a link stands that may not be followed: one that user 65534 put in a
// sticky folder that everyone may write (as the super-user), or a link to nothing. The window says it cannot save
// that picture and why, the file behind the link keeps its content and mode, and the other picture is saved.
TEST(WindowSnapshots, APictureWhereALinkMayNotBeFollowedIsRefusedAndTheOtherIsSaved) {
  TempDir dir;
  dir.WriteFile("tree/a/dup.txt", "the same bytes\n");
  dir.WriteFile("tree/b/dup.txt", "the same bytes\n");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
  const std::string secret = dir.WriteFile("private/main-window.png", kOld);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string link = shared + "/main-window.png";
  if (::geteuid() == 0) {
    const int planted = PlantLinkAsOrdinaryUser(shared, "main-window.png", secret);
    if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
    ASSERT_EQ(planted, 0);
  } else {
    ASSERT_EQ(::symlink("gone.png", link.c_str()), 0);
  }

  CProgramRun run(dir.Path());
  run.SetEnv("GEMINOR_SNAPSHOT_DIR", shared);
  const ProgramResult result = run.Run({"-project:" + project});
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_NE(result.errorText.find("无法保存 " + link + "：" + link + ": "), std::string::npos) << result.errorText;
  EXPECT_NE(result.errorText.find("符号链接"), std::string::npos) << result.errorText;
  EXPECT_EQ(TempDir::ReadFile(secret), kOld);
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat((shared + "/file-type-chart.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(TempDir::ReadFile(shared + "/file-type-chart.png").substr(1, 3), "PNG");
}

}  // namespace
