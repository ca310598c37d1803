#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

TEST(IniFile, LooksUpSectionsAndKeysWithoutRegardToCaseAndTrimsValues) {
  TempDir dir;
  CIniFile ini(dir.WriteFile("a.ini", "[General]\r\n  Version =  3 \r\n[ScanPaths]\r\nScanPath0=/home/u?1\r\n"));
  EXPECT_EQ(ini.ReadValue("general", "VERSION"), "3");
  EXPECT_EQ(ini.ReadValue("SCANPATHS", "scanpath0"), "/home/u?1");
  EXPECT_EQ(ini.ReadValue("General", "Missing"), "");
  EXPECT_EQ(ini.ReadValue("Missing", "Version"), "");
}

TEST(IniFile, WriteReplacesInPlaceAndKeepsEverythingElse) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.ini", "; comment\n[One]\nA=1\nB=2\n\n[Two]\nC=3\n");
  CIniFile ini(path);
  ASSERT_TRUE(ini.WriteString("one", "b", "22"));
  ASSERT_TRUE(ini.WriteString("One", "D", "4"));
  ASSERT_TRUE(ini.WriteString("Three", "E", "5"));
  EXPECT_EQ(TempDir::ReadFile(path), "; comment\n[One]\nA=1\nB=22\nD=4\n\n[Two]\nC=3\n[Three]\nE=5\n");
}

TEST(IniFile, WriteCreatesTheFile) {
  TempDir dir;
  CIniFile ini(dir / "new.ini");
  ASSERT_TRUE(ini.WriteString("S", "K", "V"));
  EXPECT_EQ(TempDir::ReadFile(dir / "new.ini"), "[S]\nK=V\n");
}

TEST(IniFile, SectionReadGivesKeyLinesInOrderWithoutBlanksAndReplacesTheLastRead) {
  TempDir dir;
  CIniFile ini(dir.WriteFile("a.ini", "[S]\n\nx=1\n\n y = 2\n[T]\nz=3\n"));
  EXPECT_EQ(ini.ReadSection("s").SectionLines(), (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_EQ(ini.ReadSection("T").SectionLines(), (std::vector<std::string>{"z=3"}));
}

TEST(IniFile, NoLengthLimits) {
  TempDir dir;
  CIniFile ini(dir / "long.ini");
  const std::string value(5000, 'v');
  ASSERT_TRUE(ini.WriteString("S", "Long", value));
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(ini.WriteString("S", "Key" + std::to_string(i), "value"));
  EXPECT_EQ(ini.ReadValue("S", "Long"), value);
  EXPECT_EQ(ini.ReadSection("S").SectionLines().size(), 401u);
}

TEST(IniFile, MissingFileReadsEmpty) {
  TempDir dir;
  CIniFile ini(dir / "none.ini");
  EXPECT_TRUE(ini.ReadSection("S").SectionLines().empty());
  EXPECT_EQ(ini.ReadValue("S", "K"), "");
  CIniDocument doc;
  EXPECT_TRUE(ini.Load(doc));
}

TEST(IniFile, ValueWithLineEndIsRefused) {
  TempDir dir;
  CIniFile ini(dir / "a.ini");
  EXPECT_FALSE(ini.WriteString("S", "K", "a\nB=injected"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.ini"));
}

TEST(IniFile, SaveKeepsBackupAndReplacesAtomically) {
  TempDir dir;
  const std::string path = dir.WriteFile("p.gmr", "[General]\nVersion=1\n");
  CIniFile ini(path);
  CIniDocument doc;
  ASSERT_TRUE(ini.Load(doc));
  doc.SetValue("General", "Version", "2");
  ASSERT_TRUE(ini.Save(doc, true));
  EXPECT_EQ(TempDir::ReadFile(path), "[General]\nVersion=2\n");
  EXPECT_EQ(TempDir::ReadFile(dir / "p.bak"), "[General]\nVersion=1\n");
  // Nothing but the file and its backup is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(IniFile, FailedWriteIsReportedAndLeavesTheOldFileWhole) {
  if (RunAsOrdinaryUser()) return;  // the super-user writes into read-only folders
  TempDir dir;
  const std::string path = dir.WriteFile("ro/a.ini", "[S]\nK=old\n");
  chmod((dir / "ro").c_str(), 0555);
  CIniFile ini(path);
  EXPECT_FALSE(ini.WriteString("S", "K", "new"));
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(TempDir::ReadFile(path), "[S]\nK=old\n");
}

TEST(IniFile, FailedWriteIntoMissingFolderIsReported) {
  TempDir dir;
  CIniFile ini(dir / "no/such/folder/a.ini");
  EXPECT_FALSE(ini.WriteString("S", "K", "V"));
  EXPECT_EQ(ini.LastResult(), 0);
  EXPECT_FALSE(ini.LastError().empty());
}

TEST(IniFile, UnreadableFileIsAnErrorNotAnEmptyDocument) {
  TempDir dir;
  std::filesystem::create_directories(dir / "folder.ini");
  CIniFile ini(dir / "folder.ini");
  CIniDocument doc;
  EXPECT_FALSE(ini.Load(doc));
  EXPECT_FALSE(ini.LastError().empty());
}

TEST(AtomicFile, SymbolicLinkStaysAndItsTargetIsReplaced) {
  TempDir dir;
  const std::string target = dir.WriteFile("real.ini", "old");
  std::filesystem::create_symlink(target, dir / "link.ini");
  ASSERT_TRUE(WriteFileAtomically(dir / "link.ini", "new", BackupMode::None, nullptr));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(TempDir::ReadFile(target), "new");
}

TEST(AtomicFile, ReplacedFileKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.WriteFile("m.txt", "old");
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(path, "new", BackupMode::None, nullptr));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, BackupNameReplacesTheExtension) {
  EXPECT_EQ(BackupPathFor("/a/b/project.gmr"), "/a/b/project.bak");
  EXPECT_EQ(BackupPathFor("/a/b.d/protect"), "/a/b.d/protect.bak");
}

}  // namespace
