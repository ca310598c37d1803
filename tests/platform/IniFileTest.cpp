/*
 * Tests the INI reader and writer: CIniFile loads a file into a CIniDocument and saves one back,
 * and WriteFileAtomically does the replacing on disk. Lookups ignore the case of sections and keys
 * and trim values. Saving keeps comments, blank lines and order, adds new keys at the end of their
 * section and new sections at the end of the file. A failed load or save is reported through
 * LastError.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

/** The document of the INI file at `path`, as the program reads one. */
CIniDocument Loaded(const std::string& path) {
  // A failed load is recorded as a test failure here, but the document is still returned, so the
  // caller goes on with what was read.
  CIniDocument doc;
  CIniFile file(path);
  EXPECT_TRUE(file.Load(doc)) << file.LastError();
  return doc;
}

TEST(IniFile, LooksUpSectionsAndKeysWithoutRegardToCaseAndTrimsValues) {
  TempDir dir;
  const CIniDocument doc =
      Loaded(dir.WriteFile("a.ini", "[General]\r\n  Version =  3 \r\n[ScanPaths]\r\nScanPath0=/home/u?1\r\n"));
  EXPECT_EQ(doc.Value("general", "VERSION"), "3");
  EXPECT_EQ(doc.Value("SCANPATHS", "scanpath0"), "/home/u?1");
  EXPECT_EQ(doc.Value("General", "Missing"), std::nullopt);
  EXPECT_EQ(doc.Value("Missing", "Version"), std::nullopt);
}

TEST(IniFile, SetValueReplacesInPlaceAndSaveKeepsEverythingElse) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.ini", "; comment\n[One]\nA=1\nB=2\n\n[Two]\nC=3\n");
  CIniDocument doc = Loaded(path);
  doc.SetValue("one", "b", "22");
  // The new key D lands after B, before the blank line that ends section One, and the new section
  // Three goes after the last line.
  doc.SetValue("One", "D", "4");
  doc.SetValue("Three", "E", "5");
  CIniFile ini(path);
  ASSERT_TRUE(ini.Save(doc, false)) << ini.LastError();
  EXPECT_EQ(TempDir::ReadFile(path), "; comment\n[One]\nA=1\nB=22\nD=4\n\n[Two]\nC=3\n[Three]\nE=5\n");
}

TEST(IniFile, SaveCreatesTheFile) {
  TempDir dir;
  CIniDocument doc;
  doc.SetValue("S", "K", "V");
  CIniFile ini(dir / "new.ini");
  ASSERT_TRUE(ini.Save(doc, false)) << ini.LastError();
  EXPECT_EQ(TempDir::ReadFile(dir / "new.ini"), "[S]\nK=V\n");
}

TEST(IniFile, SectionKeysComeInOrderWithoutBlanks) {
  TempDir dir;
  // Blank lines are skipped, and " y = 2" is trimmed to key y and value 2.
  const CIniDocument doc = Loaded(dir.WriteFile("a.ini", "[S]\n\nx=1\n\n y = 2\n[T]\nz=3\n"));
  using Keys = std::vector<CIniDocument::KeyValue>;
  EXPECT_EQ(doc.SectionKeys("s"), (Keys{{"x", "1"}, {"y", "2"}}));
  EXPECT_EQ(doc.SectionKeys("T"), (Keys{{"z", "3"}}));
}

TEST(IniFile, NoLengthLimits) {
  TempDir dir;
  const std::string value(5000, 'v');
  CIniDocument doc;
  doc.SetValue("S", "Long", value);
  // A 5000-character value and 401 keys must be written and read back whole.
  for (int i = 0; i < 400; ++i) doc.SetValue("S", "Key" + std::to_string(i), "value");
  CIniFile ini(dir / "long.ini");
  ASSERT_TRUE(ini.Save(doc, false)) << ini.LastError();
  const CIniDocument read = Loaded(dir / "long.ini");
  EXPECT_EQ(read.Value("S", "Long"), value);
  EXPECT_EQ(read.SectionKeys("S").size(), 401u);
}

TEST(IniFile, MissingFileReadsEmpty) {
  TempDir dir;
  // Loading a missing file succeeds with an empty document rather than failing.
  const CIniDocument doc = Loaded(dir / "none.ini");
  EXPECT_TRUE(doc.SectionKeys("S").empty());
  EXPECT_EQ(doc.Value("S", "K"), std::nullopt);
  EXPECT_FALSE(doc.HasSection("S"));
}

TEST(IniFile, SaveKeepsBackupAndReplacesAtomically) {
  TempDir dir;
  const std::string path = dir.WriteFile("p.gmr", "[General]\nVersion=1\n");
  CIniFile ini(path);
  CIniDocument doc;
  ASSERT_TRUE(ini.Load(doc));
  doc.SetValue("General", "Version", "2");
  // true asks for a backup: the old contents go to the name with .bak in place of the extension,
  // and no temporary file is left behind.
  ASSERT_TRUE(ini.Save(doc, true));
  EXPECT_EQ(TempDir::ReadFile(path), "[General]\nVersion=2\n");
  EXPECT_EQ(TempDir::ReadFile(dir / "p.bak"), "[General]\nVersion=1\n");
  // Nothing but the file and its backup is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(IniFile, FailedSaveIsReportedAndLeavesTheOldFileWhole) {
  if (RunAsOrdinaryUser()) return;  // the super-user writes into read-only folders
  TempDir dir;
  const std::string path = dir.WriteFile("ro/a.ini", "[S]\nK=old\n");
  // A 0555 folder lets the file be read but no new file be made beside it, so the save fails and
  // the old contents stay.
  chmod((dir / "ro").c_str(), 0555);
  CIniDocument doc = Loaded(path);
  doc.SetValue("S", "K", "new");
  CIniFile ini(path);
  EXPECT_FALSE(ini.Save(doc, false));
  EXPECT_FALSE(ini.LastError().empty());
  EXPECT_EQ(TempDir::ReadFile(path), "[S]\nK=old\n");
}

TEST(IniFile, FailedSaveIntoMissingFolderIsReported) {
  TempDir dir;
  CIniDocument doc;
  doc.SetValue("S", "K", "V");
  CIniFile ini(dir / "no/such/folder/a.ini");
  EXPECT_FALSE(ini.Save(doc, false));
  EXPECT_FALSE(ini.LastError().empty());
}

TEST(IniFile, UnreadableFileIsAnErrorNotAnEmptyDocument) {
  TempDir dir;
  // A folder with the file's name exists but cannot be read as a file, so Load fails instead of
  // answering an empty document.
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
  // The file was made 0600, and its replacement keeps that mode.
  ASSERT_TRUE(WriteFileAtomically(path, "new", BackupMode::None, nullptr));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, BackupNameReplacesTheExtension) {
  // Only an extension of the last name is replaced: the dot in the folder b.d does not count, so
  // "protect" gets .bak added.
  EXPECT_EQ(BackupPathFor("/a/b/project.gmr"), "/a/b/project.bak");
  EXPECT_EQ(BackupPathFor("/a/b.d/protect"), "/a/b.d/protect.bak");
}

}  // namespace
