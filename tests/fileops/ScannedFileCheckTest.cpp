// A file is acted on only while it is the file the scan (or the report) named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fileops/MarkedFile.h"
#include "fileops/ScannedFileCheck.h"
#include "tests/support/TempDir.h"

namespace {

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
  EXPECT_EQ(CheckScannedFile(AsImported(replaced)), EScannedFileState::Unreadable);

  CMarkedFile scanned = AsImported(replaced);
  struct stat st {};
  ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
  scanned.device = st.st_dev;
  scanned.inode = st.st_ino;
  EXPECT_EQ(CheckScannedFile(scanned), EScannedFileState::Unchanged);
}

}  // namespace
