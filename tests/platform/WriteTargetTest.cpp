// The target of a kept file and its temporary file, the writer built on them, and the two platform writers that
// use it: whole files (properties text, the scan event file) and INI files (projects, protect.ini, filetypes.ini).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/IniFile.h"
#include "platform/WriteTarget.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/TempDir.h"

namespace {

TEST(WriteTarget, OnlyAMissingPathOrARegularFileMayTakeAFile) {
  TempDir dir;
  const std::string file = dir.WriteFile("file", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  std::filesystem::create_symlink("file", dir / "link-to-file");
  std::filesystem::create_symlink("fifo", dir / "link-to-fifo");
  std::filesystem::create_symlink("folder", dir / "link-to-folder");
  std::filesystem::create_symlink("gone", dir / "dangling");

  struct Case {
    std::string path;
    std::string resolved;
    bool exists;
    int error;
  };
  const Case cases[] = {
      {dir / "missing", dir / "missing", false, 0},
      {dir / "no/folder/file", dir / "no/folder/file", false, 0},
      {file, file, true, 0},
      {dir / "link-to-file", file, true, 0},
      {dir / "dangling", dir / "dangling", false, 0},
      {dir / "fifo", dir / "fifo", false, EINVAL},
      {dir / "link-to-fifo", dir / "fifo", false, EINVAL},
      {dir / "folder", dir / "folder", false, EISDIR},
      {dir / "link-to-folder", dir / "folder", false, EISDIR},
  };
  for (const Case& c : cases) {
    const CWriteTarget target = CheckWriteTarget(c.path);
    EXPECT_EQ(target.path, c.resolved) << c.path;
    EXPECT_EQ(target.exists, c.exists) << c.path;
    EXPECT_EQ(target.error, c.error) << c.path;
    EXPECT_EQ(target.reason.empty(), c.error == 0) << c.path << ": " << target.reason;
    if (c.exists) {
      EXPECT_EQ(target.existing.st_size, 1) << c.path;
    }
  }
}

TEST(WriteTarget, TheTemporaryFileLiesBesideTheTargetIsNewAndClosedOnExec) {
  TempDir dir;
  const std::string old = dir.WriteFile("kept/old.txt", "old");
  ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
  for (const std::string& target : {dir / "kept/new.txt", old}) {
    SCOPED_TRACE(target);
    std::string first;
    std::string second;
    const int a = CreateTempBeside(CheckWriteTarget(target), ".pre-", ".suf", first);
    const int b = CreateTempBeside(CheckWriteTarget(target), ".pre-", ".suf", second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    for (const std::string& temp : {first, second}) {
      const std::string name = std::filesystem::path(temp).filename();
      EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir / "kept");
      EXPECT_EQ(name.rfind(".pre-", 0), 0u) << name;
      EXPECT_EQ(name.size(), std::string(".pre-XXXXXX.suf").size()) << name;
      EXPECT_EQ(name.substr(name.size() - 4), ".suf") << name;
    }
    const std::vector<SOpenDescriptor> open = DescriptorsOpenIn(dir / "kept");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_TRUE(open[0].closedOnExec && open[1].closedOnExec);
    // The replaced file's mode is there before a byte is written.
    struct stat st {};
    ASSERT_EQ(::fstat(a, &st), 0);
    EXPECT_EQ(st.st_size, 0);
    if (target == old) {
      EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    ::close(a);
    ::close(b);
    ::unlink(first.c_str());
    ::unlink(second.c_str());
  }
}

TEST(WriteTarget, ATemporaryFileInAMissingFolderIsAnErrorAndNothing) {
  TempDir dir;
  std::string temp;
  errno = 0;
  EXPECT_EQ(CreateTempBeside(CheckWriteTarget(dir / "missing/x"), ".t-", "", temp), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(temp.empty());
}

/** One writer of this library, called as the program calls it. */
struct PlatformWriter {
  const char* label;
  KeptFileWriter write;
};

const PlatformWriter kWriters[] = {
    {"AtomicFileWriter",
     [](const std::string& path, std::string& error) {
       CAtomicFileWriter file;
       const bool written = file.Open(path, ".kept-") && file.Write("kept\n") && file.Commit();
       error = file.ErrorText();
       return written;
     }},
    {"WholeFile",
     [](const std::string& path, std::string& error) {
       return WriteFileAtomically(path, "Name: a.txt\r\n", BackupMode::None, &error);
     }},
    {"IniFile",
     [](const std::string& path, std::string& error) {
       CIniDocument doc;
       doc.SetValue("General", "Version", "1.0");
       CIniFile file(path);
       const bool saved = file.Save(doc, true);
       error = file.LastError();
       return saved;
     }},
};

void PrintTo(const PlatformWriter& writer, std::ostream* out) { *out << writer.label; }

class PlatformKeptFileTest : public ::testing::TestWithParam<PlatformWriter> {};

TEST_P(PlatformKeptFileTest, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  ExpectNonRegularTargetsRefused(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, AFailedWriteLeavesTheEarlierFileWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(GetParam().write, "kept.ini");
}

TEST_P(PlatformKeptFileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(GetParam().write, "kept.ini");
}

INSTANTIATE_TEST_SUITE_P(Writers, PlatformKeptFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
