// Owner names of files: the current user, another account, an owner without an account, a missing file.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/FileOwner.h"
#include "tests/support/TempDir.h"

namespace {

// Answers the effective user's account name, or an empty string when the account database has no
// entry for the uid; the first test refuses that empty answer.
std::string CurrentUserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry ? entry->pw_name : "";
}

TEST(FileOwner, FileTheTestMadeBelongsToTheCurrentUser) {
  TempDir dir;
  const std::string path = dir.WriteFile("mine.txt", "x");
  const std::string user = CurrentUserName();
  ASSERT_FALSE(user.empty());
  std::string owner;
  ASSERT_TRUE(GetFileOwner(path, owner, true));
  EXPECT_EQ(owner, user);

  const group* g = ::getgrgid(::getegid());
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(GetFileOwner(path, owner, false));
  // With the last argument false, the owner comes as the group name, a backslash, then the user
  // name.
  EXPECT_EQ(owner, std::string(g->gr_name) + "\\" + user);

  std::string loggedOn;
  ASSERT_TRUE(GetLoggedOnUserName(loggedOn));
  EXPECT_EQ(loggedOn, user);
}

TEST(FileOwner, OwnerWithoutAnAccountIsUnknownAndMissingFileLeavesTheTextAlone) {
  TempDir dir;
  // The seeded text shows that a failed lookup leaves the caller's string untouched, while
  // GetFileOwnerText answers "unknown" for the same path.
  std::string owner = "before";
  EXPECT_FALSE(GetFileOwner(dir / "missing", owner, false));
  EXPECT_EQ(owner, "before");
  EXPECT_EQ(GetFileOwnerText(dir / "missing", false), "unknown");

  // Everything below needs chown to another uid, so any other user skips the rest of the test.
  if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  const std::string nobody = dir.WriteFile("nobody.txt", "x");
  ASSERT_EQ(::chown(nobody.c_str(), 65534, 65534), 0);
  const passwd* nobodyEntry = ::getpwuid(65534);
  ASSERT_NE(nobodyEntry, nullptr);
  const std::string nobodyName = nobodyEntry->pw_name;
  EXPECT_EQ(GetFileOwnerText(nobody, true), nobodyName);

  const uid_t noAccount = 54321;
  // The orphan case needs a uid with no account, so the test stops if 54321 has one on this
  // machine.
  ASSERT_EQ(::getpwuid(noAccount), nullptr);
  const std::string orphan = dir.WriteFile("orphan.txt", "x");
  ASSERT_EQ(::chown(orphan.c_str(), noAccount, noAccount), 0);
  // Asked again (the names are kept per id), the answers stay.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(GetFileOwner(orphan, owner, false));
    EXPECT_EQ(owner, "before");
    EXPECT_EQ(GetFileOwnerText(orphan, false), "unknown");
    EXPECT_EQ(GetFileOwnerText(nobody, true), nobodyName);
  }
}

}  // namespace
