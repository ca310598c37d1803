// The home folder of a bare environment: where the settings and data files go, and what Qt is given.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileOwner.h"
#include "platform/FileUtil.h"
#include "platform/SessionFolders.h"
#include "platform/WinRegistry.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

std::string AccountHome() {
  std::string home;
  return GetAccountHomeFolder(::getuid(), home) ? home : std::string();
}

// Leaves the process with no HOME and none of the variables that would place the settings and data elsewhere.
void UnsetHomeAndOverrides(CEnvironmentChange& environment) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "GEMINOR_CONFIG_DIR", "GEMINOR_HOME"})
    environment.Unset(name);
}

TEST(HomeFolder, IsHOMEThenTheUserDatabasesHomeAndNeverTheRoot) {
  TempDir dir;
  const std::string account = dir.Path();
  const struct {
    const char* home;
    std::string account;
    std::string expected;
  } cases[] = {
      {"/home/u", account, "/home/u"},  // HOME is taken as the user set it
      {nullptr, account, account},
      {"", account, account},
      {"/", account, account},
      {"//", account, account},
      {"relative/home", account, account},
      {nullptr, "/", ""},
      {nullptr, "", ""},
      {nullptr, dir / "missing", ""},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    int lookUps = 0;
    const std::string chosen = ChooseHomeFolder(c.home, [&] {
      ++lookUps;
      return c.account;
    });
    EXPECT_EQ(chosen, c.expected) << (c.home ? c.home : "(unset)") << " / " << c.account;
    EXPECT_EQ(lookUps, c.expected == "/home/u" ? 0 : 1) << (c.home ? c.home : "(unset)");
  }
}

// With HOME unset, the settings file, the data folder and a new project's home all follow the home folder that
// the user database gives, and HOME is set to it for Qt and GIO; without any home nothing is stored.
void ExpectLocationsFollowTheUsersHome() {
  const bool rootHadConfig = std::filesystem::exists("/.config");
  const std::string expected = ChooseHomeFolder(nullptr, AccountHome);
  EXPECT_EQ(AdoptHomeFolder(), !expected.empty());
  std::string profile;
  if (!expected.empty()) {
    ASSERT_NE(std::getenv("HOME"), nullptr);
    EXPECT_EQ(std::string(std::getenv("HOME")), expected);
    EXPECT_EQ(CWinRegistry::SettingsFilePath(), expected + "/.config/Velquist Software/Geminor.ini");
    EXPECT_EQ(CFileUtil::GetUserDataFolder(), expected + "/.local/share/Velquist Software/Geminor");
    EXPECT_TRUE(CFileUtil::GetSpecialFolderPath(CSIDL_PROFILE, profile));
    EXPECT_EQ(profile, expected);
    return;
  }
  EXPECT_EQ(CWinRegistry::SettingsFilePath(), "");
  EXPECT_EQ(CFileUtil::GetUserDataFolder(), "");
  EXPECT_EQ(CFileUtil::GetUserDataFilePath("protect.ini"), "");
  EXPECT_FALSE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ShowSplash", 0));
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ShowSplash", 7), 7);
  EXPECT_FALSE(CFileUtil::GetSpecialFolderPath(CSIDL_PROFILE, profile));
  EXPECT_EQ(profile, "");
  if (!rootHadConfig) {
    EXPECT_FALSE(std::filesystem::exists("/.config"));
  }
}

TEST(HomeFolder, WithoutHOMETheSettingsAndDataFollowTheUserDatabasesHome) {
  CEnvironmentChange environment;
  UnsetHomeAndOverrides(environment);
  ExpectLocationsFollowTheUsersHome();
}

TEST(HomeFolder, AUserWithoutAHomeFolderHasNothingStored) {
  if (RunAsOrdinaryUser()) return;
  CEnvironmentChange environment;
  UnsetHomeAndOverrides(environment);
  if (!ChooseHomeFolder(nullptr, AccountHome).empty()) GTEST_SKIP() << "this user has a home folder";
  ExpectLocationsFollowTheUsersHome();
}

}  // namespace
