// The project file: format, round trips, tolerant reading, errors, and the defaults of a new project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ProjectFileError.h"
#include "engine/ProjectSettings.h"
#include "tests/support/ProjectChecks.h"
#include "tests/support/TempDir.h"

namespace {

/** Fills a new project with a value of its own in every setting the file holds. */
void FillSampleProject(CProjectSettings& settings) {
  // The blank second entry is left out of the file, yet the third keeps its index and appears as
  // ScanPath2=/b without its spaces.
  settings.ScanPaths.Add("/a", 1);
  settings.ScanPaths.Add("   ", 1);
  settings.ScanPaths.Add(" /b ", 0);
  settings.ExcludedPaths.Add("/a/tmp", 1);
  CFilterCriteria& f = settings.Filter;
  f.SearchMask = "*.jpg; ~thumb*";
  f.MasksCaseSensitive = 1;
  f.SearchHiddenFilesFolders = 1;
  f.SkipZeroLengthFiles = 0;
  f.SearchSubFolders = 0;
  // Size class 5 and date class 6 take a limit and a range, so FileSizeKb, FromTime and ToTime
  // hold values a save must keep; ToTime lies beyond 32 bits and FromTime before the epoch.
  f.SizeMatchType = 5;
  f.FileSizeKb = 2048;
  f.DateMatchType = 6;
  f.FromTime = -3600;
  f.ToTime = 5'000'000'000;
  // In the order of the [FileMatchOptions] keys: names 0, sizes 1, last modification 1, contents
  // 1, hash type 3.
  settings.MatchOptions = {0, 1, 1, 1, 3};
}

TEST(ProjectSettings, WritesTheSectionsAndKeysOfTheFormatAndSkipsEmptyPaths) {
  TempDir dir;
  CProjectSettings sample;
  FillSampleProject(sample);
  sample.Write(dir / "p.gmr");
  // The expected text fixes the section and key order. SearchSystemFolders=0 appears though the
  // sample never sets it, and each path line is the path, then '?' and its flag.
  EXPECT_EQ(TempDir::ReadFile(dir / "p.gmr"),
            "[General]\nVersion=1.0\n"
            "[ScanPaths]\nScanPath0=/a?1\nScanPath2=/b?0\n"
            "[ExcludedPaths]\nScanPath0=/a/tmp?1\n"
            "[FilterCriteria]\nSearchMask=*.jpg; ~thumb*\nMasksCaseSensitive=1\nSearchSystemFolders=0\n"
            "SearchHiddenFilesFolders=1\nSkipZeroLengthFiles=0\nSearchSubFolders=0\nSizeMatchType=5\n"
            "FileSizeKb=2048\nDateMatchType=6\nFromTime=-3600\nToTime=5000000000\n"
            "[FileMatchOptions]\nMatchFileNames=0\nMatchFileSizes=1\nMatchLastMod=1\nMatchContents=1\n"
            "MatchHashType=3\n");
}

TEST(ProjectSettings, RoundTripIsByteExact) {
  TempDir dir;
  CProjectSettings original;
  FillSampleProject(original);
  original.ScanPaths.RemoveAll();
  original.ScanPaths.Add("/a", 1);
  original.ScanPaths.Add("/b", 0);
  // These paths hold '?', '=', brackets, line ends, '%' and raw bytes, and each must come back
  // unchanged through the escaping and the last-'?' split that ParsePathLine shows.
  original.ScanPaths.Add("/odd/what?/x=y?1 [z]", 1);
  original.ScanPaths.Add("/line\nend/and\rreturn/50%25/100%", 0);
  original.ScanPaths.Add("/raw\xff\xfe bytes", 1);
  original.ExcludedPaths.Add("/=lead", 0);
  original.Write(dir / "first.gmr");

  CProjectSettings read;
  read.Read(dir / "first.gmr");
  EXPECT_EQ(read.GetPath(), dir / "first.gmr");
  EXPECT_EQ(EntriesOf(read.ScanPaths), (PathEntries{{"/a", 1},
                                                {"/b", 0},
                                                {"/odd/what?/x=y?1 [z]", 1},
                                                {"/line\nend/and\rreturn/50%25/100%", 0},
                                                {"/raw\xff\xfe bytes", 1}}));
  // /a/tmp comes from FillSampleProject. "/=lead" keeps its '=' because only the first '=' of a
  // line ends the key.
  EXPECT_EQ(EntriesOf(read.ExcludedPaths), (PathEntries{{"/a/tmp", 1}, {"/=lead", 0}}));
  read.Write(dir / "second.gmr");
  // Writing what was read gives the same bytes, so a second save neither loses nor reorders
  // anything.
  EXPECT_EQ(TempDir::ReadFile(dir / "first.gmr"), TempDir::ReadFile(dir / "second.gmr"));

  CProjectSettings again;
  again.Read(dir / "second.gmr");
  ExpectSameProject(read, again);
}

TEST(ProjectSettings, LineEndsInTheMaskListSeparateMasksInTheFile) {
  TempDir dir;
  CProjectSettings settings;
  // The file holds the list on one line, so each line end is expected as ';', and a CR-LF pair as
  // two.
  settings.Filter.SearchMask = "*.a\n*.b\r\n~x*";
  ASSERT_TRUE(settings.Filter.ParseMasks());
  const std::vector<std::string> masks = settings.Filter.Masks();
  settings.Write(dir / "m.gmr");
  CProjectSettings read;
  read.Read(dir / "m.gmr");
  EXPECT_EQ(read.Filter.SearchMask, "*.a;*.b;;~x*");
  ASSERT_TRUE(read.Filter.ParseMasks());
  // Whatever the separators became, the masks parsed after the round trip must equal those parsed
  // before it.
  EXPECT_EQ(read.Filter.Masks(), masks);
}

TEST(ProjectSettings, RewriteKeepsTheOldFileAsBakAndLeavesNoStaleKeys) {
  TempDir dir;
  // The old file has a key under a stale index and a section the format lacks; neither may survive
  // the rewrite.
  const std::string old = "[General]\nVersion=1.0\n[ScanPaths]\nScanPath7=/old?1\n[Extra]\nStale=1\n";
  const std::string path = dir.WriteFile("proj.gmr", old);
  CProjectSettings settings;
  settings.ScanPaths.Add("/new", 1);
  settings.Write(path);
  // The previous file is kept byte for byte, with .bak in place of .gmr.
  EXPECT_EQ(TempDir::ReadFile(dir / "proj.bak"), old);
  const std::string written = TempDir::ReadFile(path);
  EXPECT_EQ(written.find("Stale"), std::string::npos);
  EXPECT_EQ(written.find("/old"), std::string::npos);
  EXPECT_NE(written.find("ScanPath0=/new?1"), std::string::npos);
}

TEST(ProjectSettings, AFileLackingKeysOpensWithDefaultsNotThePreviousProject) {
  TempDir dir;
  const std::string path =
      dir.WriteFile("sparse.gmr", "[General]\nVersion=1.0\n[FilterCriteria]\nSizeMatchType=2\nSearchMask=\n");
  CProjectSettings settings;
  FillSampleProject(settings);
  // Every setting absent from the file is expected at a new project's value, not at what
  // FillSampleProject left; only SizeMatchType comes from the file.
  settings.Read(path);
  const CProjectSettings defaults;
  EXPECT_EQ(settings.MatchOptions, CFileMatchOptions());
  EXPECT_EQ(settings.ScanPaths.GetSize(), 0u);
  EXPECT_EQ(settings.ExcludedPaths.GetSize(), 0u);
  EXPECT_EQ(settings.Filter.SizeMatchType, 2);
  EXPECT_EQ(settings.Filter.SearchMask, "*.*") << "an empty mask list leaves a new project's";
  EXPECT_EQ(settings.Filter.DateMatchType, 0);
  EXPECT_EQ(settings.Filter.SkipZeroLengthFiles, 1);
  EXPECT_EQ(settings.Filter.SearchSubFolders, 1);
  EXPECT_EQ(settings.Filter.MasksCaseSensitive, 0);
}

TEST(ProjectSettings, PathLinesAreSplitAtTheLastQuestionMark) {
  struct Case {
    const char* line;
    std::string path;
    uint32_t flag;
  };
  // Without '=' the whole line is the path. Otherwise the text after the first '=' is split at its
  // last '?' only when digits follow: '12' gives flag 1 and '00' gives 0. Without such digits the
  // '?' stays in the path.
  const Case cases[] = {
      {"ScanPath3=/data?0", "/data", 0},
      {"/data", "/data", 1},  // neither "?" nor "="
      {"X=/data?12", "/data", 1},
      {"X=/data?00", "/data", 0},
      {"K=a=b?1", "a=b", 1},
      {"K=/w?/x?1", "/w?/x", 1},
      {"K=/w?x", "/w?x", 1},  // no flag after the last "?"
      {"K=/w?", "/w?", 1},
      {"K=/p%25q%0Ar%0d?0", "/p%q\nr\r", 0},
      {"K=/50%off/%41?1", "/50%off/%41", 1},  // only the three escapes decode
  };
  for (const Case& c : cases) {
    std::string path;
    // Starting from 99 shows that in each case the flag is set, to 1 when the line gives none.
    uint32_t flag = 99;
    CProjectSettings::ParsePathLine(c.line, path, flag);
    EXPECT_EQ(path, c.path) << c.line;
    EXPECT_EQ(flag, c.flag) << c.line;
  }
}

TEST(ProjectSettings, NumbersReadAsTheRuntimeConversionReadsThem) {
  TempDir dir;
  const std::string path = dir.WriteFile(
      "n.gmr",
      "[FilterCriteria]\nSizeMatchType=65537\nFileSizeKb=12abc\nFromTime=-5\nToTime=x\nDateMatchType=  3\n"
      "SearchSubFolders=99999999999\n[FileMatchOptions]\nMatchHashType=7\nMatchContents=0\n"
      "[ScanPaths]\n/plain\nScanPath1=/flagged?0\n");
  CProjectSettings settings;
  settings.Read(path);
  // 65537 does not fit the 16-bit field and comes back as 65537 - 65536 = 1.
  EXPECT_EQ(settings.Filter.SizeMatchType, 1);
  // Leading digits are read and the rest ignored (12abc gives 12), and text with no digits gives
  // 0. Leading blanks are skipped, and 99999999999 stops at the int32 maximum 2147483647.
  EXPECT_EQ(settings.Filter.FileSizeKb, 12);
  EXPECT_EQ(settings.Filter.FromTime, -5);
  EXPECT_EQ(settings.Filter.ToTime, 0);
  EXPECT_EQ(settings.Filter.DateMatchType, 3);
  EXPECT_EQ(settings.Filter.SearchSubFolders, 2147483647);
  EXPECT_EQ(settings.MatchOptions.MatchHashType, 0);  // an unknown hash type falls back to CRC32
  EXPECT_EQ(settings.MatchOptions.MatchContents, 0);
  // A path line with neither key nor flag is read as enabled.
  EXPECT_EQ(EntriesOf(settings.ScanPaths), (PathEntries{{"/plain", 1}, {"/flagged", 0}}));
}

TEST(ProjectSettings, BadOrMissingFilesRaiseTheirCauseAndKeepTheSettings) {
  TempDir dir;
  // A folder with a project's name exists but is no file, and gives the generic cause.
  std::filesystem::create_directories(dir / "folder.gmr");
  const std::string garbage = dir.WriteFile("garbage.gmr", std::string("\x89PNG\r\n\x1a\n\0\0[x", 12));
  const std::string foreign = dir.WriteFile("foreign.gmr", "[Other]\nKey=1\n");
  const std::string empty = dir.WriteFile("empty.gmr", "");
  // An empty path is badPath, and a missing file or folder is fileNotFound. A folder is generic,
  // and content that is no project is invalidFile, including an empty file and one with only
  // foreign sections.
  const std::pair<std::string, CProjectFileError::ECause> cases[] = {
      {"", CProjectFileError::badPath},
      {dir / "missing.gmr", CProjectFileError::fileNotFound},
      {dir / "nofolder/x.gmr", CProjectFileError::fileNotFound},
      {dir / "folder.gmr", CProjectFileError::generic},
      {garbage, CProjectFileError::invalidFile},
      {foreign, CProjectFileError::invalidFile},
      {empty, CProjectFileError::invalidFile},
  };
  // settings is saved first so that its path, good.gmr, is known after every failed Read; sample
  // is an untouched twin to compare with.
  CProjectSettings settings;
  FillSampleProject(settings);
  settings.Write(dir / "good.gmr");
  CProjectSettings sample;
  FillSampleProject(sample);
  for (const auto& [path, cause] : cases) {
    try {
      settings.Read(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const CProjectFileError& error) {
      EXPECT_EQ(error.Cause(), cause) << path;
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    // A failed Read leaves the settings and their path as they were, and its message names the
    // path.
    ExpectSameProject(settings, sample);
    EXPECT_EQ(settings.GetPath(), dir / "good.gmr");
  }
}

TEST(ProjectSettings, AFailedWriteRaisesAndLosesNothing) {
  TempDir dir;
  CProjectSettings settings;
  FillSampleProject(settings);
  EXPECT_THROW(settings.Write(""), CProjectFileError);
  settings.Write(dir / "kept.gmr");
  const std::string before = TempDir::ReadFile(dir / "kept.gmr");

  // A folder in the way of the file and a missing folder: neither can take the file.
  dir.WriteFile("busy.gmr/inside.txt", "keep me");
  // Both targets are expected to fail with the generic cause and a message naming the target.
  for (const std::string& target : {dir / "busy.gmr", dir / "nofolder/x.gmr"}) {
    try {
      settings.Write(target);
      ADD_FAILURE() << "no error for " << target;
    } catch (const CProjectFileError& error) {
      EXPECT_EQ(error.Cause(), CProjectFileError::generic);
      EXPECT_NE(std::string(error.what()).find(target), std::string::npos);
    }
    // A failed Write does not take the target as the project's path, and it touches neither the
    // folder's file nor the earlier project.
    EXPECT_EQ(settings.GetPath(), dir / "kept.gmr");
  }
  EXPECT_EQ(TempDir::ReadFile(dir / "busy.gmr/inside.txt"), "keep me");
  EXPECT_EQ(TempDir::ReadFile(dir / "kept.gmr"), before);
}

TEST(ProjectSettings, ExcludedFolderTestOfTheScan) {
  CProjectSettings settings;
  settings.ExcludedPaths.Add("/home/u/.cache", 1);
  settings.ExcludedPaths.Add("/home/u/off", 0);
  // A folder is excluded when it is an enabled entry or lies below one. '.cachedata' only shares a
  // prefix with '.cache' and is not excluded, a flag of 0 excludes nothing, and a parent is not
  // excluded by an entry below it.
  EXPECT_TRUE(settings.IsExcludedFolder("/home/u/.cache"));
  EXPECT_TRUE(settings.IsExcludedFolder("/home/u/.cache/x"));
  EXPECT_FALSE(settings.IsExcludedFolder("/home/u/.cachedata"));
  EXPECT_FALSE(settings.IsExcludedFolder("/home/u/off/x"));
  EXPECT_FALSE(settings.IsExcludedFolder("/home/u"));
}

TEST(ProjectSettings, DefaultsEmptyTheProjectButKeepItsPath) {
  TempDir dir;
  CProjectSettings target;
  FillSampleProject(target);
  target.Write(dir / "t.gmr");
  // SetDefaults clears the paths and options and restores the mask, but keeps the path of the last
  // save.
  target.SetDefaults();
  EXPECT_EQ(target.ScanPaths.GetSize(), 0u);
  EXPECT_EQ(target.ExcludedPaths.GetSize(), 0u);
  EXPECT_EQ(target.MatchOptions, CFileMatchOptions());
  EXPECT_EQ(target.Filter.SearchMask, "*.*");
  EXPECT_EQ(target.GetPath(), dir / "t.gmr");
}

TEST(ProjectSettings, ModifiedIsPassedOnOnlyOnceThePanesAreLoaded) {
  std::vector<bool> calls;
  // The notifier is set for the class rather than one object; it is reset to nullptr so that later
  // objects do not call a lambda whose captured vector is gone.
  CProjectSettings::SetModifiedNotifier([&calls](bool modified) { calls.push_back(modified); });
  CProjectSettings settings;
  // Before PanesLoaded is set a change is not passed on; after it, both true and false are, and
  // with no notifier nothing is recorded.
  settings.MarkDocumentModified(true);
  settings.PanesLoaded = 1;
  settings.MarkDocumentModified(true);
  settings.MarkDocumentModified(false);
  CProjectSettings::SetModifiedNotifier(nullptr);
  settings.MarkDocumentModified(true);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// A mount table with virtual trees, removable media, a network share, a duplicate of /mnt/data and
// a mount below the home folder.
std::vector<CMountEntry> SampleMounts() {
  return {
      {"/", "ext4", "/dev/sda1", false},
      {"/home", "ext4", "/dev/sda2", false},
      {"/proc", "proc", "proc", false},
      {"/sys", "sysfs", "sysfs", false},
      {"/dev", "devtmpfs", "udev", false},
      {"/run", "tmpfs", "tmpfs", false},
      {"/run/media/u/usb", "vfat", "/dev/sdc1", true},
      {"/media/u/stick", "vfat", "/dev/sdb1", true},
      {"/mnt/data", "ext4", "/dev/sdd1", false},
      {"/mnt/nas", "nfs4", "server:/export", false},
      {"/mnt/cd", "iso9660", "/dev/sr0", true},
      {"/boot/efi", "vfat", "/dev/sda3", false},
      {"/home/u/inner", "ext4", "/dev/sde1", false},
      {"/snap/core/1", "squashfs", "/dev/loop0", false},
      {"/mnt/data", "ext4", "/dev/sdd1", false},
      {"/tmp", "tmpfs", "tmpfs", false},
  };
}

TEST(ProjectSettings, NewProjectScansHomeAndTheMountKindsAskedFor) {
  struct Case {
    int32_t fixed, remote, removable;
    std::vector<std::string> expected;
  };
  // Home counts as a fixed drive and comes first, and the chosen mounts follow in table order.
  // /mnt/data is added once though listed twice. Beside the home '/home/u', none of '/', '/home'
  // or '/home/u/inner' is added, and every added entry is enabled.
  const Case cases[] = {
      {1, 0, 0, {"/home/u", "/mnt/data"}},
      {1, 1, 1, {"/home/u", "/media/u/stick", "/mnt/data", "/mnt/nas"}},
      {0, 1, 0, {"/mnt/nas"}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    CProjectDefaults defaults;
    defaults.AddFixedDrives = c.fixed;
    defaults.AddRemoteDrives = c.remote;
    defaults.AddRemovableDrives = c.removable;
    CProjectSettings settings;
    settings.AddDefaultScanPaths(defaults, "/home/u", SampleMounts());
    EXPECT_EQ(settings.ScanPaths.Paths(), c.expected);
    EXPECT_EQ(settings.ScanPaths.CountEnabled(), c.expected.size());
  }
}

TEST(ProjectSettings, WithoutAHomeANewProjectNeverScansTheWholeFileSystem) {
  CProjectDefaults defaults;
  defaults.AddFixedDrives = 1;
  defaults.AddRemoteDrives = 1;
  CProjectSettings settings;
  settings.AddDefaultScanPaths(defaults, "", SampleMounts());
  // Without a home, '/' is still left out, while '/home' and '/home/u/inner' now come in with the
  // other fixed and remote mounts in table order.
  EXPECT_EQ(settings.ScanPaths.Paths(), (std::vector<std::string>{"/home", "/mnt/data", "/mnt/nas", "/home/u/inner"}));
}

TEST(ProjectSettings, MountKindsNeverOfferVirtualOrSystemTrees) {
  for (const CMountEntry& mount : SampleMounts()) {
    const EDriveType type = DriveTypeOf(mount);
    // On the sample table, each mount at or below these system trees must be of type Other.
    if (IsSameOrBelow(mount.mountPoint, "/proc") || IsSameOrBelow(mount.mountPoint, "/sys") ||
        IsSameOrBelow(mount.mountPoint, "/dev") || IsSameOrBelow(mount.mountPoint, "/run") ||
        IsSameOrBelow(mount.mountPoint, "/boot")) {
      EXPECT_EQ(type, EDriveType::Other) << mount.mountPoint;
    }
  }
  // The same rule is checked against the mount table read from the running system, whose entries
  // vary by host.
  for (const CMountEntry& mount : ReadMountTable()) {
    for (const char* tree : {"/proc", "/sys", "/dev", "/run"})
      EXPECT_FALSE(IsSameOrBelow(mount.mountPoint, tree) && DriveTypeOf(mount) != EDriveType::Other) << mount.mountPoint;
  }
}

TEST(ProjectSettings, NewProjectExcludesTheSwitchedOnFolders) {
  TempDir cache;
  // The cache folder is pointed at a temporary directory so that the excluded cache path is known.
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  CProjectDefaults none{1, 0, 0, 0, 0, 0, 0};
  CProjectSettings settings;
  // With these defaults nothing is excluded.
  settings.AddDefaultExcludedPaths(none);
  EXPECT_EQ(settings.ExcludedPaths.GetSize(), 0u);

  CProjectDefaults cacheOnly = none;
  cacheOnly.ExcludeTempInetDir = 1;
  settings.AddDefaultExcludedPaths(cacheOnly);
  EXPECT_EQ(settings.ExcludedPaths.Paths(), std::vector<std::string>{cache.Path()});
  EXPECT_TRUE(settings.IsExcludedFolder(cache / "thumbnails"));

  CProjectSettings all;
  // Full defaults exclude /usr/share, put the cache last and enable every entry.
  all.AddDefaultExcludedPaths(CProjectDefaults());
  EXPECT_TRUE(all.IsExcludedFolder("/usr/share"));
  EXPECT_EQ(all.ExcludedPaths.Paths().back(), cache.Path());
  EXPECT_EQ(all.ExcludedPaths.CountEnabled(), all.ExcludedPaths.GetSize());
}

}  // namespace
