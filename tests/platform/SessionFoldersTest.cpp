// The home and runtime folders of a bare environment: where the settings and data files go, and what Qt is given.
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

// Asks the user database for the real user's home folder; a failed lookup gives an empty string,
// which ChooseHomeFolder then refuses like any unusable home.
std::string AccountHome() {
  std::string home;
  return GetAccountHomeFolder(::getuid(), home) ? home : std::string();
}

// Leaves the process with no HOME and none of the variables that would place the settings and data elsewhere.
void UnsetHomeAndOverrides(CEnvironmentChange& environment) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "GEMINOR_CONFIG_DIR", "GEMINOR_HOME"})
    environment.Unset(name);
}

// ChooseHomeFolder takes HOME as given when it is an absolute path other than the root, and
// otherwise asks the lookup and keeps its answer only if that is an existing folder other than the
// root. For example HOME "//" is refused like "/" and the temp folder is used, while an unset HOME
// with account "/" gives an empty result.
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
    // The lambda counts its calls, so this proves the user database is asked only when HOME is
    // refused, and then exactly once; "/home/u" is accepted without being checked on disk.
    EXPECT_EQ(lookUps, c.expected == "/home/u" ? 0 : 1) << (c.home ? c.home : "(unset)");
  }
}

// With HOME unset, the settings file, the data folder and a new project's home all follow the home folder that
// the user database gives, and HOME is set to it for Qt and GIO; without any home nothing is stored.
void ExpectLocationsFollowTheUsersHome() {
  // Taken before anything runs, so the closing check can tell whether the code under test made a
  // settings folder at the root.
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
  // Without a home every derived path is empty, so writes fail, reads fall back to the default
  // passed in (7 here), and the profile lookup fails leaving profile empty.
  EXPECT_EQ(CWinRegistry::SettingsFilePath(), "");
  EXPECT_EQ(CFileUtil::GetUserDataFolder(), "");
  EXPECT_EQ(CFileUtil::GetUserDataFilePath("protect.ini"), "");
  EXPECT_FALSE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ShowSplash", 0));
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ShowSplash", 7), 7);
  EXPECT_FALSE(CFileUtil::GetSpecialFolderPath(CSIDL_PROFILE, profile));
  EXPECT_EQ(profile, "");
  // An empty home must not become settings under /.config; when that folder was already there,
  // nothing can be told from it.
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
  // Only an account whose database home is missing, empty or the root reaches the no-home branch
  // of the shared checks; any other account is skipped.
  if (!ChooseHomeFolder(nullptr, AccountHome).empty()) GTEST_SKIP() << "this user has a home folder";
  ExpectLocationsFollowTheUsersHome();
}

// Points TMPDIR at a fresh temporary folder, so the fallback folder named runtime-<user> is made
// there, and clears XDG_RUNTIME_DIR so each test starts without one.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_environment.Set("TMPDIR", m_temp.Path());
    m_environment.Unset("XDG_RUNTIME_DIR");
    std::string user;
    ASSERT_TRUE(GetLoggedOnUserName(user));
    m_folder = m_temp / std::string("runtime-").append(user);
  }

  static std::string RuntimeVariable() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value != nullptr ? value : "(unset)";
  }

  TempDir m_temp;
  CEnvironmentChange m_environment;
  std::string m_folder;
};

TEST_F(RuntimeFolderTest, AMissingOneIsMadePrivateWhereQtWouldLookForIt) {
  // Both an unset and an empty XDG_RUNTIME_DIR count as missing; the empty case is set explicitly
  // on the second pass, after the first pass's folder is removed.
  for (const char* before : {"(unset)", ""}) {
    if (*before == '\0') m_environment.Set("XDG_RUNTIME_DIR", "");
    std::filesystem::remove(m_folder);
    ProvideRuntimeFolder();
    EXPECT_EQ(RuntimeVariable(), m_folder) << before;
    struct stat st {};
    // lstat rather than stat, so a link to a folder would not pass as the folder; the mode must be
    // exactly 0700 and the owner the effective user.
    ASSERT_EQ(::lstat(m_folder.c_str(), &st), 0) << before;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    m_environment.Unset("XDG_RUNTIME_DIR");
  }
}

// A variable that is already set is kept as is, even though that folder was never made, and no
// fallback folder appears.
TEST_F(RuntimeFolderTest, TheSessionsOwnIsKept) {
  m_environment.Set("XDG_RUNTIME_DIR", m_temp / "session");
  ProvideRuntimeFolder();
  EXPECT_EQ(RuntimeVariable(), m_temp / "session");
  EXPECT_FALSE(std::filesystem::exists(m_folder));
}

TEST_F(RuntimeFolderTest, TheUsersOwnFolderIsMadePrivateAgain) {
  // An existing fallback folder of the user's own with mode 0755 is reused and narrowed back to
  // 0700.
  ASSERT_EQ(::mkdir(m_folder.c_str(), 0755), 0);
  ProvideRuntimeFolder();
  EXPECT_EQ(RuntimeVariable(), m_folder);
  struct stat st {};
  ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A link at the fallback path is refused even though its target is a private folder of this user,
// so the variable stays unset.
TEST_F(RuntimeFolderTest, ALinkOrSomeoneElsesFolderIsNotUsed) {
  const std::string elsewhere = m_temp / "elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), m_folder.c_str()), 0);
  ProvideRuntimeFolder();
  EXPECT_EQ(RuntimeVariable(), "(unset)");

  if (::geteuid() != 0) return;  // only the super-user can make a folder that belongs to someone else
  ASSERT_EQ(::unlink(m_folder.c_str()), 0);
  ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
  // Owned by another user id, a real folder at the fallback path is refused just like the link.
  ASSERT_EQ(::chown(m_folder.c_str(), 65534, 65534), 0);
  ProvideRuntimeFolder();
  EXPECT_EQ(RuntimeVariable(), "(unset)");
}

}  // namespace
