/*
 * Checks the attribute answers for names, paths and files on disk. A leading dot marks a name
 * hidden, but ".", ".." and "" are not hidden. Files made in a temporary folder map a plain file,
 * a dot file and a mode-0444 file to exactly one flag each, and a missing path gives
 * INVALID_FILE_ATTRIBUTES.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/FileAttributes.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FileAttributes, HiddenNames) {
  EXPECT_TRUE(IsHiddenName(".bashrc"));
  EXPECT_FALSE(IsHiddenName("a.txt"));
  EXPECT_FALSE(IsHiddenName("."));
  EXPECT_FALSE(IsHiddenName(".."));
  EXPECT_FALSE(IsHiddenName(""));
}

// A system tree counts only as a whole leading component: "/usrdata/x" and "/library" share a
// prefix with one but not a component, and "/home/u/usr" has "usr" only further down.
TEST(FileAttributes, SystemTreesAreWholePathComponents) {
  for (const char* path : {"/usr", "/usr/bin/ls", "/etc/passwd", "/lib64/ld.so", "/lib/x", "/var/log"})
    EXPECT_TRUE(IsSystemPath(path)) << path;
  for (const char* path : {"/home/u/usr", "/usrdata/x", "/library", "/tmp/etc", "/", "/home"})
    EXPECT_FALSE(IsSystemPath(path)) << path;
}

TEST(FileAttributes, FromAFileOnDisk) {
  TempDir dir;
  const std::string plain = dir.WriteFile("plain.txt", "x");
  const std::string hidden = dir.WriteFile(".hidden", "x");
  const std::string readOnly = dir.WriteFile("ro.txt", "x");
  chmod(readOnly.c_str(), 0444);
  std::filesystem::create_symlink(plain, dir / "link");

  EXPECT_EQ(GetFileAttributesOf(plain), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesOf(hidden), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesOf(readOnly), FILE_ATTRIBUTE_READONLY);
  // The folder and the link are masked to one flag, since they may carry others as well.
  EXPECT_EQ(GetFileAttributesOf(dir.Path()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesOf(dir / "link") & FILE_ATTRIBUTE_REPARSE_POINT, FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributesOf(dir / "missing"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
