// The ZIP archive as a file the user keeps: what its target may be, the mode and owner of the archive, and the
// temporary archive kept from programs started meanwhile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "fileops/ZipArchiveJob.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/InterruptedWriter.h"
#include "tests/support/KeptFileChecks.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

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
    EXPECT_NE(descriptor.path.find("/.gmr-zip-dups.zip."), std::string::npos) << descriptor.path;
    EXPECT_TRUE(descriptor.closedOnExec) << descriptor.path;
  }
}

TEST_F(ZipKeptFileTest, LinksAreFollowedOnlyWhereAllowed) { ExpectLinksFollowedOnlyWhereAllowed(Writer(), "dups.zip"); }

// As for every kept file, the user's own link leads the archive into the file it points to, which counts as an
// existing archive: it is replaced only when the user said so.
TEST_F(ZipKeptFileTest, ALinkLeadsTheArchiveIntoTheFileItPointsTo) {
  TempDir dir;
  const std::string earlier = dir.WriteFile("earlier.zip", "an earlier archive");
  ASSERT_EQ(::symlink("earlier.zip", (dir / "dups.zip").c_str()), 0);
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    CCancelToken cancel;
    const CZipJobOutcome outcome =
        CZipArchiveJob(dir / "dups.zip", {ScannedFile(m_source)}, false, replace).Run(cancel);
    EXPECT_EQ(outcome.archiveWritten, replace) << outcome.error;
    EXPECT_EQ(outcome.error.empty(), replace) << outcome.error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dups.zip"));
    EXPECT_EQ(TempDir::ReadFile(earlier).rfind("PK", 0) == 0, replace);
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
  }
}

// However long the archive's name, its temporary file's name fits in the folder.
TEST_F(ZipKeptFileTest, AnArchiveWithTheLongestNameIsWritten) {
  TempDir dir;
  std::string name;
  for (int i = 0; i < 82; ++i) name += "\xE9\x87\x8D";  // "重": 246 bytes
  for (const std::string& archive : {name + ".zip", name + "\xE9\x87\x8D.zip", std::string(251, 'z') + ".zip"}) {
    SCOPED_TRACE(archive);
    std::string error;
    ASSERT_TRUE(Writer()(dir / archive, error)) << error;
    EXPECT_EQ(TempDir::ReadFile(dir / archive).rfind("PK", 0), 0u);
  }
  EXPECT_EQ(EntriesIn(dir.Path()), 3u);
}

// An archive whose writer was killed leaves its temporary file; the next archive of the same name removes it, and
// leaves the temporary file of a job that still runs.
TEST_F(ZipKeptFileTest, TheTemporaryFileOfAKilledJobIsRemovedByTheNextJob) {
  TempDir dir;
  const std::string zip = dir / "dups.zip";
  const auto job = [&](const CInterruptedWriter::HoldFn& hold) {
    CZipArchiveJob interrupted(zip, {ScannedFile(m_source)}, false, false);
    interrupted.SetAddingHandler([&](size_t, const std::string&) {
      for (const SOpenDescriptor& open : DescriptorsOpenIn(dir.Path())) hold(open.path);
    });
    CCancelToken cancel;
    interrupted.Run(cancel);
  };
  CInterruptedWriter killed(job, ::geteuid());
  CInterruptedWriter running(job, ::geteuid());
  ASSERT_FALSE(killed.TempPath().empty());
  ASSERT_FALSE(running.TempPath().empty());
  killed.Kill();
  std::string error;
  ASSERT_TRUE(Writer()(zip, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(killed.TempPath()));
  EXPECT_TRUE(std::filesystem::exists(running.TempPath()));
  running.Kill();
  ASSERT_TRUE(Writer()(zip, error)) << error;
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

}  // namespace
