// The protected file-name masks of protect.ini: reading, writing with gaps, the backup and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/SettingsCache.h"
#include "settings/ProtectionSettings.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusableUserData.h"

namespace {

using Masks = std::vector<std::string>;

// These are the masks from the program's own protect.ini, which later cases expect whenever the
// user's copy cannot be used.
const Masks kProgramMasks = {"*.exe", "*.dll", "*.sys", "*.so", "*.so.*", "*.ko"};

// This is the user data folder named by GEMINOR_HOME, which the tests compare paths against.
std::string DataFolder() { return std::getenv("GEMINOR_HOME"); }

// The file is written in binary mode, byte for byte, so no line ends are translated. A failed
// ASSERT only returns from this helper.
void WriteIni(const std::string& text) {
  std::filesystem::create_directories(DataFolder());
  std::FILE* f = std::fopen((DataFolder() + "/protect.ini").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

TEST(ProtectionMasks, TheFileLivesInTheUserDataFolder) {
  EXPECT_EQ(CProtectionSettings::GetIniPath(), DataFolder() + "/protect.ini");
}

TEST(ProtectionMasks, ReadTakesEveryLineOfTheSectionByValueInFileOrder) {
  // Only lines under this section are taken, and its name matches regardless of case. Each line's
  // value follows the first '=', whatever the key: "Other=*.dll" gives "*.dll". A line without '='
  // is taken whole. "k=" gives an empty mask and the blank line gives none. "Mask9 = a=b.txt " is
  // trimmed to "a=b.txt". The [Other] and [Next] sections are ignored.
  WriteIni("[Other]\nMask0=*.no\n[protectfilenamemasks]\nMask0=*.exe\nOther=*.dll\n\nnoequals.sys\nk=\n"
           "Mask9 = a=b.txt \n[Next]\nMask1=*.no\n");
  CSettingsCache::ReloadAll();  // what the next start reads
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  EXPECT_EQ(settings.Masks(), (Masks{"*.exe", "*.dll", "noequals.sys", "", "a=b.txt"}));
  // SETUP.EXE matches *.exe, so matching ignores case.
  EXPECT_TRUE(settings.MatchesAnyMask("SETUP.EXE"));
  EXPECT_TRUE(settings.MatchesAnyMask("noequals.sys"));
  EXPECT_FALSE(settings.MatchesAnyMask("readme.txt"));
  // The empty mask stays in the list but does not match an empty name.
  EXPECT_FALSE(settings.MatchesAnyMask(""));  // the empty mask protects nothing
}

// 300 long entries make a file far larger than a small fixed buffer.
TEST(ProtectionMasks, ReadHasNoSizeLimit) {
  std::string text = "[ProtectFilenameMasks]\n";
  Masks expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back("*.long-extension-number-" + std::to_string(i));
    text += "Mask" + std::to_string(i) + "=" + expected.back() + "\n";
  }
  WriteIni(text);
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  ASSERT_TRUE(settings.ReadMasks());
  EXPECT_EQ(settings.Masks(), expected);
}

TEST(ProtectionMasks, WriteSkipsEmptyMasksKeepsNumbersAndReadsBack) {
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  // Empty and blank masks are skipped, but each remaining mask keeps its list index as its key,
  // giving Mask0, Mask2 and Mask4. The section header is written as [ProtectFilenameMasks].
  settings.SetMasks({"*.exe", "", "*.dll", "  ", "a?.sys"});
  ASSERT_TRUE(settings.WriteMasks()) << settings.LastError();
  EXPECT_EQ(TempDir::ReadFile(CProtectionSettings::GetIniPath()),
            "[ProtectFilenameMasks]\nMask0=*.exe\nMask2=*.dll\nMask4=a?.sys\n");
  // The list is cleared first, so the read must restore it from the file.
  settings.SetMasks({});
  ASSERT_TRUE(settings.ReadMasks());
  EXPECT_EQ(settings.Masks(), (Masks{"*.exe", "*.dll", "a?.sys"}));
}

// Before each write, the current protect.ini is copied to protect.bak, so the backup always holds
// the file as it was before that write.
TEST(ProtectionMasks, EachWriteKeepsThePreviousFileAsBak) {
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  const std::string bak = DataFolder() + "/protect.bak";
  WriteIni("[ProtectFilenameMasks]\nMask0=first\n");
  settings.SetMasks({"second"});
  ASSERT_TRUE(settings.WriteMasks());
  EXPECT_EQ(TempDir::ReadFile(bak), "[ProtectFilenameMasks]\nMask0=first\n");
  settings.SetMasks({"third"});
  ASSERT_TRUE(settings.WriteMasks());
  EXPECT_EQ(TempDir::ReadFile(bak), "[ProtectFilenameMasks]\nMask0=second\n");

  // An empty list writes a file that reads back as no masks, not as the program's masks. The
  // "stale" list proves that ReadMasks replaces the list rather than appending to it.
  settings.SetMasks({});
  ASSERT_TRUE(settings.WriteMasks());
  EXPECT_EQ(TempDir::ReadFile(bak), "[ProtectFilenameMasks]\nMask0=third\n");
  settings.SetMasks({"stale"});
  ASSERT_TRUE(settings.ReadMasks());
  EXPECT_TRUE(settings.Masks().empty());
}

TEST(ProtectionMasks, AnUnreadableOrUnwritableFileLosesNothing) {
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  settings.SetMasks({"*.keep"});
  // A folder where the file should be: it can neither be read nor replaced.
  const std::string ini = CProtectionSettings::GetIniPath();
  std::filesystem::remove(ini);
  // A non-empty folder stands in the file's place, so it can be neither read nor removed and
  // replaced.
  std::filesystem::create_directories(ini + "/inside");
  // The failed write keeps the in-memory masks, and LastError names the file.
  EXPECT_FALSE(settings.WriteMasks());
  EXPECT_NE(settings.LastError().find("protect.ini"), std::string::npos);
  EXPECT_EQ(settings.Masks(), Masks{"*.keep"});
  // Read again, it gives way to the program's own masks.
  ASSERT_TRUE(settings.ReadMasks()) << settings.LastError();
  EXPECT_EQ(settings.Masks(), kProgramMasks);
  // Reading did not remove or replace the folder.
  EXPECT_TRUE(std::filesystem::is_directory(CProtectionSettings::GetIniPath() + "/inside"));
}

// One test case runs for each SUnusableUserData fault.
class UnusableUserCopy : public ::testing::TestWithParam<SUnusableUserData> {};

// When the user's protect.ini cannot be read or made, the program's own masks protect and the user is told why,
// once. Left as they were they need no saving; an edit cannot be saved, which is said, and neither the user's
// file nor the program's is touched.
TEST_P(UnusableUserCopy, TheProgramsOwnMasksProtectAndAnEditIsNotSavedAnywhere) {
  const SUnusableUserData& c = GetParam();
  // The case ends early when its flag is set and RunAsOrdinaryUser() returns true.
  if (c.onlyStopsAnOrdinaryUser && RunAsOrdinaryUser()) return;
  TempDir dir;
  CEnvironmentChange environment;
  c.Make(dir, environment);
  // These snapshots of the user's copies and the program's copy are compared at the end to show
  // nothing was written to them.
  const std::string userCopies = SUnusableUserData::UserCopies();
  const std::string programCopy = TempDir::ReadFile(CFileUtil::GetAppFilePath("protect.ini"));
  // The recorder collects the notices raised while it is alive.
  CUserDataNoticeRecorder recorder;

  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  settings.SetMasks({});  // the next start begins without masks, then reads them
  CSettingsCache::ReloadAll();
  EXPECT_EQ(settings.Masks(), kProgramMasks);
  EXPECT_TRUE(settings.MatchesAnyMask("x.so"));
  // Reading gives exactly one notice, and it contains the case's reason for protect.ini.
  ASSERT_EQ(recorder.notices.size(), 1u);
  EXPECT_NE(recorder.notices[0].find(c.Reason("protect.ini")), std::string::npos) << recorder.notices[0];

  // Writing the unchanged program masks succeeds. Writing an edit fails with the reason, keeps the
  // edit in memory, and a fresh read returns the program masks.
  EXPECT_TRUE(settings.WriteMasks()) << settings.LastError();
  settings.SetMasks({"*.bin", "*.so"});
  EXPECT_FALSE(settings.WriteMasks());
  EXPECT_NE(settings.LastError().find(c.Reason("protect.ini")), std::string::npos) << settings.LastError();
  EXPECT_EQ(settings.Masks(), (Masks{"*.bin", "*.so"}));
  ASSERT_TRUE(settings.ReadMasks()) << settings.LastError();
  EXPECT_EQ(settings.Masks(), kProgramMasks);

  // Neither the failed write nor the reread adds a second notice.
  EXPECT_EQ(recorder.notices.size(), 1u);
  EXPECT_EQ(SUnusableUserData::UserCopies(), userCopies);
  EXPECT_EQ(TempDir::ReadFile(CFileUtil::GetAppFilePath("protect.ini")), programCopy);
}

// Each instance is named by its case's label.
INSTANTIATE_TEST_SUITE_P(Faults, UnusableUserCopy, ::testing::ValuesIn(UnusableUserDataCases()),
                         [](const ::testing::TestParamInfo<SUnusableUserData>& info) { return info.param.label; });

// A mask with a line end would split across two lines, so the write is refused before anything is
// written and the old file stays byte for byte.
TEST(ProtectionMasks, AMaskWithALineEndIsRefusedAndNothingIsWritten) {
  WriteIni("[ProtectFilenameMasks]\nMask0=old\n");
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  settings.SetMasks({"*.a", "bad\nmask"});
  EXPECT_FALSE(settings.WriteMasks());
  EXPECT_FALSE(settings.LastError().empty());
  EXPECT_EQ(TempDir::ReadFile(CProtectionSettings::GetIniPath()), "[ProtectFilenameMasks]\nMask0=old\n");
}

TEST(ProtectionMasks, WithoutADataFolderTheProgramsOwnMasksProtectAndNothingIsWritten) {
  if (RunAsOrdinaryUser()) return;
  CEnvironmentChange environment;
  // With these three variables unset, the user data folder is expected to be empty. The test skips
  // if one is still found.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "GEMINOR_HOME"}) environment.Unset(name);
  if (!CFileUtil::GetUserDataFolder().empty()) GTEST_SKIP() << "this user has a home folder";
  CProtectionSettings& settings = CProtectionSettings::GetInstance();
  ASSERT_TRUE(settings.ReadMasks()) << settings.LastError();
  EXPECT_EQ(settings.Masks(), kProgramMasks);
  EXPECT_TRUE(settings.MatchesAnyMask("libc.so.6"));

  const std::string seed = TempDir::ReadFile(CFileUtil::GetAppFilePath("protect.ini"));
  settings.SetMasks({"*.bin"});
  EXPECT_FALSE(settings.WriteMasks());
  EXPECT_FALSE(settings.LastError().empty());
  // The failed write leaves the program's own protect.ini untouched.
  EXPECT_EQ(TempDir::ReadFile(CFileUtil::GetAppFilePath("protect.ini")), seed);
}

}  // namespace
