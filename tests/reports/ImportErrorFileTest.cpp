// The import's error file is one of the files the program keeps: a link on the way to it, for the file or for one of
// its folders, is followed only where every kept file's link is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/DupList.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kEarlier = "an earlier message\n";

class ImportErrorFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetReportEnvironment(); }

  /** Imports a broken report with its messages going to `errorFile`; answers what the import said. */
  std::string ImportBrokenReport(const std::string& errorFile) {
    CDupList list;
    const XmlImportOutcome outcome = ImportReport(list, m_dir.WriteFile("in.xml", "this is no report"), errorFile);
    EXPECT_EQ(outcome.status, EImportStatus::Failed);
    EXPECT_FALSE(outcome.errorText.empty());
    return outcome.errorText;
  }

  TempDir m_dir;
};

// The user's own links, for the file and for its folder, lead the message into the user's file; the links stay.
TEST_F(ImportErrorFileTest, TheUsersOwnLinksLeadTheMessageIntoTheUsersFile) {
  const std::string own = m_dir.WriteFile("own/XMLParseErrs.txt", kEarlier);
  ASSERT_EQ(::mkdir((m_dir / "links").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("../own/XMLParseErrs.txt", (m_dir / "links/XMLParseErrs.txt").c_str()), 0);
  ASSERT_EQ(::symlink("own", (m_dir / "folder-link").c_str()), 0);
  for (const std::string& path : {m_dir / "links/XMLParseErrs.txt", m_dir / "folder-link/XMLParseErrs.txt"}) {
    SCOPED_TRACE(path);
    m_dir.WriteFile("own/XMLParseErrs.txt", kEarlier);
    const std::string said = ImportBrokenReport(path);
    EXPECT_EQ(TempDir::ReadFile(own), kEarlier + said + "\n");
  }
  struct stat st {};
  ASSERT_EQ(::lstat((m_dir / "links/XMLParseErrs.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// As the super-user: links that user 65534 put in a sticky folder that everyone may write, for the file and for its
// folder, are not followed; the super-user's private file they lead to keeps its content, and the import still says
// what it found.
TEST_F(ImportErrorFileTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can have another user plant a link";
  const std::string secret = m_dir.WriteFile("private/XMLParseErrs.txt", kEarlier);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chmod((m_dir / "private").c_str(), 0700), 0);
  const std::string shared = m_dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const int planted = PlantLinkAsOrdinaryUser(shared, "XMLParseErrs.txt", secret);
  if (planted == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
  ASSERT_EQ(planted, 0);
  ASSERT_EQ(PlantLinkAsOrdinaryUser(shared, "evildir", m_dir / "private"), 0);
  for (const std::string& path : {shared + "/XMLParseErrs.txt", shared + "/evildir/XMLParseErrs.txt"}) {
    SCOPED_TRACE(path);
    ImportBrokenReport(path);
    EXPECT_EQ(TempDir::ReadFile(secret), kEarlier);
  }
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
