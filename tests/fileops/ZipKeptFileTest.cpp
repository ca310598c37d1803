// The ZIP archive as a file the user keeps: what its target may be, the mode and owner of the archive, and the
// temporary archive kept from programs started meanwhile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "fileops/ZipArchiveJob.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/KeptFileChecks.h"

namespace {

class ZipKeptFileTest : public ::testing::Test {
 protected:
  /** Zips the source into `path`, replacing a file there, as the ZIP action does after the user said yes. */
  KeptFileWriter Writer() {
    return [this](const std::string& path, std::string& error) {
      CCancelToken cancel;
      const CZipJobOutcome outcome = CZipArchiveJob(path, {ScannedFile(m_source)}, false, true).Run(cancel);
      error = outcome.error;
      return outcome.archiveWritten && outcome.ResultCode() == 0;
    };
  }

  TempDir m_sources;
  const std::string m_source = m_sources.WriteFile("a.txt", "alpha alpha");
};

TEST_F(ZipKeptFileTest, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  ExpectNonRegularTargetsRefused(Writer(), "dups.zip");
}

TEST_F(ZipKeptFileTest, NewArchivesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(Writer(), "dups.zip");
}

TEST_F(ZipKeptFileTest, AFailedArchiveLeavesTheEarlierOneWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(Writer(), "dups.zip");
}

TEST_F(ZipKeptFileTest, AReplacedArchiveKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(Writer(), "dups.zip");
}

TEST_F(ZipKeptFileTest, TheArchiveBeingWrittenIsNotInheritedByAStartedProgram) {
  TempDir dir;
  CZipArchiveJob job(dir / "dups.zip", {ScannedFile(m_source)}, false, false);
  std::vector<SOpenDescriptor> open;
  job.SetAddingHandler([&](size_t, const std::string&) { open = DescriptorsOpenIn(dir.Path()); });
  CCancelToken cancel;
  ASSERT_TRUE(job.Run(cancel).archiveWritten);
  // The temporary archive is open twice: by its writer and by the stream the archive is written through.
  ASSERT_EQ(open.size(), 2u);
  for (const SOpenDescriptor& descriptor : open) {
    EXPECT_NE(descriptor.path.find(".dups.zip."), std::string::npos) << descriptor.path;
    EXPECT_TRUE(descriptor.closedOnExec) << descriptor.path;
  }
}

TEST_F(ZipKeptFileTest, ALinkAtTheTargetIsReplacedAndTheFileItPointedToStays) {
  TempDir dir;
  const std::string earlier = dir.WriteFile("earlier.zip", "an earlier archive");
  ASSERT_EQ(::symlink("earlier.zip", (dir / "dups.zip").c_str()), 0);
  std::string error;
  ASSERT_TRUE(Writer()(dir / "dups.zip", error)) << error;
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "dups.zip").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(TempDir::ReadFile(earlier), "an earlier archive");
}

}  // namespace
