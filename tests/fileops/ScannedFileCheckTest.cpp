// A file is acted on only while it is the file the scan (or the report) named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "fileops/DeleteMarkedAction.h"
#include "fileops/MarkedFile.h"
#include "fileops/ScannedFileCheck.h"
#include "tests/support/EventPump.h"
#include "tests/support/InPlaceRewrite.h"
#include "tests/support/TempDir.h"

namespace {

// Builds an entry as a report import gives it: path, size and last-write time in whole seconds,
// with no device or inode, so only those three can be compared.
CMarkedFile AsImported(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  CMarkedFile file;
  file.path = path;
  file.size = st.st_size;
  file.lastWriteTime = st.st_mtim.tv_sec;
  return file;
}

TEST(ScannedFileCheck, AnImportedPathHoldingAReplacementCharacterIsNeverActedOn) {
  TempDir dir;
  const std::string plain = dir.WriteFile("report-named.txt", "same");
  const std::string replaced = dir.WriteFile("name\xEF\xBF\xBD.txt", "same");
  EXPECT_EQ(CheckScannedFile(AsImported(plain)), EScannedFileState::Unchanged);
  // Without a recorded identity, a path holding the replacement character counts as Unreadable
  // even though a file of exactly that name exists; the plain name with the same content passes.
  EXPECT_EQ(CheckScannedFile(AsImported(replaced)), EScannedFileState::Unreadable);

  CMarkedFile scanned = AsImported(replaced);
  struct stat st {};
  ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
  // With device and inode recorded, the same path is checked by identity and passes.
  scanned.device = st.st_dev;
  scanned.inode = st.st_ino;
  EXPECT_EQ(CheckScannedFile(scanned), EScannedFileState::Unchanged);
}

/** The marked files of the groups a real scan of `folder` finds, by contents. */
std::vector<CMarkedFile> ScanForDuplicates(const std::string& folder, CDupList& list) {
  // Defaults, then every scan and excluded path cleared and name matching off, so the one folder
  // is scanned and grouped by contents alone.
  CProjectSettings project;
  project.SetDefaults();
  project.ScanPaths.RemoveAll();
  project.ExcludedPaths.RemoveAll();
  project.MatchOptions.MatchFileNames = 0;
  project.ScanPaths.Add(folder, 1);
  CFolderEnumThread scan(project, list);
  std::vector<CMarkedFile> files;
  EXPECT_TRUE(scan.CreateThread());
  EXPECT_TRUE(scan.StartScan()) << scan.GetRefusalReason();
  // Events are pumped until the scan has stopped and its idle event is set; the groups are read
  // only after Shutdown.
  EXPECT_TRUE(PumpUntil([&] { return !scan.IsScanning() && scan.IdleEvent().IsSet(); }));
  scan.Shutdown();
  for (const auto& group : list.GetGroups())
    for (const CDupFileInfo& record : group->GetFiles()) files.push_back(CMarkedFile::FromRecord(record));
  return files;
}

TEST(ScannedFileCheck, AFileRewrittenWithItsSizeAndSecondKeptIsNotActedOn) {
  const struct {
    const char* title;
    void (*rewrite)(const std::string& path, const std::string& content);
  } rewrites[] = {{"within the second", RewriteWithinTheSecond},
                  {"the old time put back", RewriteWithTheOldTimePutBack}};
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.title);
    TempDir dir;
    const std::string edited = dir.WriteFile("t/a.txt", "same");
    const std::string kept = dir.WriteFile("t/b.txt", "same");
    CDupList list;
    const std::vector<CMarkedFile> scanned = ScanForDuplicates(dir / "t", list);
    ASSERT_EQ(scanned.size(), 2u);
    // The order of the two members in the group is not assumed.
    const CMarkedFile& file = scanned[0].path == edited ? scanned[0] : scanned[1];
    ASSERT_EQ(file.path, edited);
    EXPECT_EQ(CheckScannedFile(file), EScannedFileState::Unchanged);

    rewrite.rewrite(edited, "new!");
    // Both rewrites keep the size and the whole second, yet the check tells the file changed, so
    // it compares more than those two values.
    EXPECT_EQ(CheckScannedFile(file), EScannedFileState::Changed);
    CDeleteMarkedAction remove(false);
    // A permanent delete of the changed file fails for it alone, with the reason text for Changed,
    // and the new content stays.
    ASSERT_TRUE(remove.Execute({file}, ""));
    ASSERT_EQ(remove.GetFailures().size(), 1u);
    EXPECT_EQ(remove.GetFailures()[0].reason, ScannedFileStateText(EScannedFileState::Changed));
    EXPECT_EQ(TempDir::ReadFile(edited), "new!");

    // A report read back gives whole seconds: its entry is checked by them, as far as they tell.
    const CMarkedFile imported = CMarkedFile::FromRecord(CDupFileInfo("a.txt", dir / "t", 4, file.lastWriteTime));
    // The imported entry carries only name, folder, size 4 and the seconds the rewrite kept, so it
    // passes; the other copy is never touched.
    EXPECT_EQ(CheckScannedFile(imported), EScannedFileState::Unchanged);
    EXPECT_EQ(TempDir::ReadFile(kept), "same");
  }
}

}  // namespace
