/*
 * Tests the file helpers: size texts in each display type, numbers grouped by thousands whatever
 * the user's locale, dated file names, splitting a path at its last slash, existence checks,
 * cluster rounding and block sizes, program and user data paths, and type names. Table tests feed
 * SizeCase and NumberCase rows through parameterized suites, naming each row with NumberName.
 * Several tests change process-wide state such as TZ, LOCPATH, the locale and the stored cluster
 * size.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/FileUtil.h"
#include "platform/NumberFormatter.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

// One row of the size table: the display type, the byte count and the exact text expected.
struct SizeCase {
  ESizeDisplay type;
  int64_t bytes;
  const char* text;
};

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, MatchesTheDisplayType) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(CFileUtil::FormatSizeAs(c.bytes, c.type), c.text);
}

constexpr ESizeDisplay kAuto = ESizeDisplay::Automatic, kGB = ESizeDisplay::Gigabytes, kMB = ESizeDisplay::Megabytes,
                       kKB = ESizeDisplay::Kilobytes, kBytes = ESizeDisplay::Bytes;

// In a fixed unit the bytes are divided by the unit and shown with one decimal and grouped
// thousands: 1536 / 1024 gives "1.5 KB", and 1099511627776 / 1024^3 gives "1,024.0 GB". In
// Automatic mode 1535 / 1024 = 1.499 is cut to "1.49 KB", and 1048575 bytes, just under one MB,
// shows as "0.99 MB" rather than as a four-digit KB figure.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeText,
    ::testing::Values(SizeCase{kKB, 1536, "1.5 KB"}, SizeCase{kKB, 0, "0.0 KB"}, SizeCase{kMB, 1048576, "1.0 MB"},
                      SizeCase{kGB, 1099511627776LL, "1,024.0 GB"}, SizeCase{kBytes, 1234567890, "1,234,567,890 字节"},
                      SizeCase{kBytes, 0, "0 字节"},
                      // Halves round away from zero, as the program always showed them.
                      SizeCase{kKB, 256, "0.3 KB"}, SizeCase{kKB, 1280, "1.3 KB"}, SizeCase{kKB, 1279, "1.2 KB"},
                      SizeCase{kMB, 1048576 + 52428, "1.0 MB"}, SizeCase{kKB, 1024LL * 1234567, "1,234,567.0 KB"},
                      SizeCase{kKB, int64_t{1} << 62, "4,503,599,627,370,496.0 KB"},
                      // Automatic: about three significant digits, the unit by magnitude, cut not rounded.
                      SizeCase{kAuto, 0, "0 字节"}, SizeCase{kAuto, 1023, "1023 字节"}, SizeCase{kAuto, 1024, "1.00 KB"},
                      SizeCase{kAuto, 1535, "1.49 KB"}, SizeCase{kAuto, 10240, "10.0 KB"}, SizeCase{kAuto, 102400, "100 KB"},
                      SizeCase{kAuto, 1048575, "0.99 MB"}, SizeCase{kAuto, 1073741824, "1.00 GB"},
                      SizeCase{kAuto, std::numeric_limits<int64_t>::max(), "7.99 EB"},
                      // A number that names no unit (as a stored one may) shows the automatic text.
                      SizeCase{static_cast<ESizeDisplay>(7), 1535, "1.49 KB"},
                      SizeCase{static_cast<ESizeDisplay>(-1), 1024, "1.00 KB"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
      // gtest names may hold only letters, digits and underscores, so the type number (sometimes
      // -1) and the byte count go through NumberName.
      return "type" + NumberName(static_cast<int>(info.param.type)) + "_" + NumberName(info.param.bytes);
    });

/** Compiles the locale `name` (e.g. de_DE) in UTF-8 from the system's locale sources into `folder`, as a folder
 *  that LOCPATH can name; answers localedef's exit status. */
int CompileLocale(const std::string& name, const std::string& folder) {
  // Naming the output NAME.UTF-8 inside the folder lets setlocale find "de_DE.UTF-8" once LOCPATH
  // names that folder.
  const std::string output = folder + "/" + name + ".UTF-8";
  const char* argv[] = {"localedef", "-i", name.c_str(), "-f", "UTF-8", output.c_str(), nullptr};
  pid_t child = 0;
  // posix_spawnp looks localedef up on PATH and passes this process's environment. A failed spawn
  // and a child that did not exit normally both answer -1, so neither is mistaken for an exit
  // status.
  if (::posix_spawnp(&child, "localedef", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Under a user's locale with a decimal comma and a point for thousands, sizes and numbers read as the program
// writes them everywhere. The locale is made for the test from the system's sources (the locales package), so the
// test needs no locale installed.
TEST(SizeTextLocale, IsTheSameUnderAUserLocale) {
  TempDir locales;
  ASSERT_EQ(CompileLocale("de_DE", locales.Path()), 0) << "localedef (the locales package) could not make de_DE";
  const char* oldPath = std::getenv("LOCPATH");
  // The old LOCPATH is copied before setenv, which may change the storage getenv pointed to. A
  // null oldPath records that the variable was unset.
  const std::string restorePath = oldPath != nullptr ? oldPath : "";
  ::setenv("LOCPATH", locales.Path().c_str(), 1);
  // A failed setlocale is only noted here and reported after the environment is restored, so a
  // failure never leaves LOCPATH naming the temporary folder.
  const bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  if (set) {
    char sample[16];
    // The sample proves the locale really writes a decimal comma before the program's texts are
    // checked for a point and commas.
    std::snprintf(sample, sizeof sample, "%.1f", 1.5);
    EXPECT_STREQ(sample, "1,5") << "the locale has a decimal comma";
    EXPECT_EQ(CFileUtil::FormatSizeAs(1536, ESizeDisplay::Kilobytes), "1.5 KB");
    EXPECT_EQ(CNumberFormatter::GetInstance().Format(1234567), "1,234,567");
  }
  // The C locale and the old LOCPATH come back before the last check, so the tests that follow run
  // as before.
  std::setlocale(LC_ALL, "C");
  if (oldPath != nullptr)
    ::setenv("LOCPATH", restorePath.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  EXPECT_TRUE(set) << "the compiled locale could not be set";
}

struct NumberCase {
  int64_t number;
  const char* text;
};

class GroupedNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(GroupedNumber, IsGroupedByThousands) {
  EXPECT_EQ(CNumberFormatter::GetInstance().Format(GetParam().number), GetParam().text);
}

// -100 shows that no separator follows the sign when there are fewer than four digits. The int64_t
// minimum has no positive int64_t counterpart, so its row fails any formatter that negates the
// number before grouping.
INSTANTIATE_TEST_SUITE_P(Table, GroupedNumber,
                         ::testing::Values(NumberCase{0, "0"}, NumberCase{999, "999"}, NumberCase{1000, "1,000"},
                                           NumberCase{1234567, "1,234,567"}, NumberCase{-1234567, "-1,234,567"},
                                           NumberCase{-100, "-100"},
                                           NumberCase{std::numeric_limits<int64_t>::min(),
                                                      "-9,223,372,036,854,775,808"}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) {
                           return NumberName(info.param.number);
                         });

TEST(DatedFileName, PutsTheDateBeforeTheLastExtension) {
  // UTC makes the date part the same on every machine; it is written as month, day and two-digit
  // year after an underscore.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t day = 1124668800;  // 2005-08-22 00:00 UTC
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/out/duplicates.html", "/out/duplicates_08-22-05.html"},
               {"/out/report", "/out/report_08-22-05"},
               {"/o/a.b.c", "/o/a.b_08-22-05.c"},
               {"/a.b/report", "/a.b/report_08-22-05"},
               {"/x/.bashrc", "/x/_08-22-05.bashrc"}};
  // The date goes before the last dot of the name alone. A dot in a folder ("/a.b/report") does
  // not count, a name with no dot gets the date at its end, and ".bashrc" gets it before its dot.
  for (const auto& c : cases) {
    std::string path = c.in;
    CFileUtil::MakeDatedFileName(path, day);
    EXPECT_EQ(path, c.out);
  }
}

// Folder and name put together give the path back: nothing is lost or doubled at a "/".
TEST(PathSplit, FolderAndNameAreTheTwoSidesOfTheLastSlash) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/", "/", ""},
      {"a", "", "a"},
      {"", "", ""},
      {"/a", "/", "a"},
      {"/a/b/", "/a/b/", ""},
      {"/a/b", "/a/", "b"},
      {"a/b", "a/", "b"},
      {"//srv/share", "//srv/", "share"},
      {"/数据/报告 一.csv", "/数据/", "报告 一.csv"},
      {"/x/.bashrc", "/x/", ".bashrc"},
  };
  // The third check holds for every row: "//srv/share" keeps both leading slashes in the folder,
  // and a trailing slash leaves an empty name.
  for (const auto& c : cases) {
    EXPECT_EQ(CFileUtil::GetFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(CFileUtil::GetFileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(CFileUtil::GetFolderPart(c.path) + CFileUtil::GetFileNamePart(c.path), c.path);
  }
}

TEST(FileExists, OnlyMissingPathsAreMissing) {
  TempDir dir;
  const std::string file = dir.WriteFile("f", "x");
  EXPECT_TRUE(CFileUtil::FileExists(file));
  EXPECT_TRUE(CFileUtil::FileExists(dir.Path()));
  EXPECT_FALSE(CFileUtil::FileExists(dir / "missing"));
  EXPECT_FALSE(CFileUtil::FileExists(dir / "missing/folder/file"));
  // file + "/x" runs through a regular file, so it is missing, unlike the unreadable path in the
  // next test.
  EXPECT_FALSE(CFileUtil::FileExists(file + "/x"));
}

TEST(FileExists, UnreadablePathCountsAsExisting) {
  if (RunAsOrdinaryUser()) return;  // the super-user reads everything
  TempDir dir;
  dir.WriteFile("locked/f", "x");
  // With mode 0 on the folder the file inside cannot be looked up, yet it must count as existing.
  chmod((dir / "locked").c_str(), 0);
  EXPECT_TRUE(CFileUtil::FileExists(dir / "locked/f"));
}

TEST(SizeOnDisk, RoundsUpToWholeClusters) {
  // A size is rounded up to whole clusters, and an empty file still takes one: 4097 bytes need two
  // 4096-byte clusters, 8192. A cluster size of 0 leaves the size as it is.
  EXPECT_EQ(SizeOnDisk(1, 4096), 4096);
  EXPECT_EQ(SizeOnDisk(0, 4096), 4096);
  EXPECT_EQ(SizeOnDisk(4096, 4096), 4096);
  EXPECT_EQ(SizeOnDisk(4097, 4096), 8192);
  EXPECT_EQ(SizeOnDisk(4097, 0), 4097);
  EXPECT_EQ(SizeOnDisk(0, 0), 0);
}

TEST(DriveRoot, AcceptsAbsolutePathsOnlyAndReadsTheBlockSize) {
  CDriveRoot root;
  // A new CDriveRoot has cluster size 0. SetRoot refuses drive letters, relative and empty paths,
  // yet accepts an absolute folder that does not exist, whose cluster size is then 0.
  EXPECT_EQ(root.GetClusterSize(), 0u);
  EXPECT_FALSE(root.SetRoot("C:"));
  EXPECT_FALSE(root.SetRoot("relative/path"));
  EXPECT_FALSE(root.SetRoot(""));
  EXPECT_TRUE(root.SetRoot("/"));
  EXPECT_GT(root.GetClusterSize(), 0u);
  EXPECT_TRUE(root.SetRoot("/no/such/folder"));
  EXPECT_EQ(root.GetClusterSize(), 0u);
}

TEST(ClusterSize, IsReadOnceAtStartUp) {
  InitClusterSize();
  const uint32_t first = GetClusterSize();
  EXPECT_GT(first, 0u);
  // InitClusterSize keeps a size already set, so after SetClusterSize(512) a second call leaves
  // 512, which stays stored for the rest of the process.
  SetClusterSize(512);
  InitClusterSize();
  EXPECT_EQ(GetClusterSize(), 512u);
}

TEST(ProgramFiles, AppPathLiesBesideTheBinaryAndUserFilesAreSeededFromIt) {
  const std::string folder = CFileUtil::GetAppFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  const std::string shipped = CFileUtil::GetAppFilePath("template/style.css");
  EXPECT_EQ(shipped, folder + "template/style.css");
  ASSERT_TRUE(std::filesystem::exists(shipped));

  const std::string copy = CFileUtil::GetUserDataFilePath("template/style.css");
  // User files lie under the folder named by GEMINOR_HOME, and asking for a shipped file's path
  // leaves a copy there with the same bytes as the file beside the binary.
  EXPECT_EQ(copy, std::string(std::getenv("GEMINOR_HOME")) + "/template/style.css");
  EXPECT_EQ(TempDir::ReadFile(copy), TempDir::ReadFile(shipped));
}

TEST(ProgramFiles, UserDataFileWithoutSeedIsNotCreated) {
  const std::string path = CFileUtil::GetUserDataFilePath("nothing-ships-this.ini");
  EXPECT_EQ(path, std::string(std::getenv("GEMINOR_HOME")) + "/nothing-ships-this.ini");
  // With nothing shipped under the name, the path is answered but no file is made, though the home
  // folder itself exists.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_directory(std::getenv("GEMINOR_HOME")));
}

TEST(SpecialFolders, StandInsExistOrAreRefused) {
  std::string path;
  // CSIDL_WINDOWS answers /usr; an unknown id answers false and empties the path.
  EXPECT_TRUE(CFileUtil::GetSpecialFolderPath(CSIDL_WINDOWS, path));
  EXPECT_EQ(path, "/usr");
  EXPECT_FALSE(CFileUtil::GetSpecialFolderPath(0x7777, path));
  EXPECT_TRUE(path.empty());
}

TEST(TypeNames, KnownUnknownAndMissingExtensions) {
  // A name without an extension gets the plain type word, and an unknown extension is upper-cased
  // before it. A known one such as .txt gets a name from elsewhere, so the test only checks that
  // the text is not empty and is not the generic form.
  EXPECT_EQ(CFileUtil::GetFileTypeName("/x/noext"), "文件");
  EXPECT_EQ(CFileUtil::GetFileTypeName("/x/a.zzqq"), "ZZQQ 文件");
  EXPECT_FALSE(CFileUtil::GetFileTypeName("/x/a.txt").empty());
  EXPECT_NE(CFileUtil::GetFileTypeName("/x/a.txt"), "TXT 文件");
}

}  // namespace
