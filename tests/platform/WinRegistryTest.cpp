/*
 * Tests CWinRegistry, which keeps registry-style values in an INI settings file that QSettings can
 * read: subkeys below kAppRegKey become groups, colours are kept as R:G:B text, and missing or
 * unparsable values give the caller's default. The file's folder can be set through
 * GEMINOR_CONFIG_DIR, and the shared kept-file checks drive it through WriteSettingsFile. When the
 * file's path is a planted link, a dangling link or a folder, reads give defaults, writes fail and
 * a single notice reaches CUserDataNoticeRecorder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <cerrno>
#include <filesystem>

#include "platform/UserDataNotice.h"
#include "platform/WinRegistry.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"
#include "tests/support/UnusableUserData.h"

namespace {

struct ColorCase {
  const char* text;
  COLORREF expected;
};

class ColorText : public ::testing::TestWithParam<ColorCase> {};

// Fields are split on ':' with empty ones dropped, read with atoi, cut to a byte and packed with
// red in the low byte: "255:0:0" gives 0x0000FF, "-1" and "256" wrap to 0xFF and 0x00, "abc" reads
// as 0, " 12: 34 :56" gives 0x38220C, a fourth field is ignored and fewer than three give the
// default.
TEST_P(ColorText, ParsesAsTheTokenizerAndAtoiDo) {
  constexpr COLORREF kDefault = 0x123456;
  EXPECT_EQ(CWinRegistry::ParseColorText(GetParam().text, kDefault), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ColorText,
                         ::testing::Values(ColorCase{"255:0:0", 0x0000FF}, ColorCase{"::255:0:0", 0x0000FF},
                                           ColorCase{"12:34", 0x123456}, ColorCase{"", 0x123456},
                                           ColorCase{"1:2:3:4", 0x030201}, ColorCase{"256:0:0", 0x000000},
                                           ColorCase{"abc:1:2", 0x020100}, ColorCase{"-1:0:0", 0x0000FF},
                                           ColorCase{" 12: 34 :56", 0x38220C}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                           return IndexedTestName(info.index, info.param.text);
                         });

// The ComboHistory subkey, written as a registry path with a backslash, which the file shows as
// the group ComboHistory.
const std::string kSub = std::string(kAppRegKey) + "\\ComboHistory";

TEST(WinRegistry, MissingValuesGiveTheDefault) {
  CWinRegistry registry;
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Nothing", 42), 42);
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Nothing", "def"), "def");
  EXPECT_EQ(registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, "Nothing", 0x10), 0x10u);
  EXPECT_TRUE(registry.GetRegBinary(HKEY_CURRENT_USER, kAppRegKey, "Nothing").isEmpty());
}

TEST(WinRegistry, ValuesRoundTripAndSubkeysBecomeGroups) {
  CWinRegistry registry;
  const std::string longText(300, 'x');
  ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", -7));
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Text", "扫描 " + longText));
  ASSERT_TRUE(registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, "Colour", 0x7F0000));
  ASSERT_TRUE(registry.SetRegBinary(HKEY_CURRENT_USER, kAppRegKey, "Block", QByteArray("\0\1\2", 3)));
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kSub, "Item0", "sub"));

  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 0), -7);
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Text", ""), "扫描 " + longText);
  // The colour 0x7F0000 holds 127 in its blue byte, so its text, red first, is 0:0:127.
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Colour", ""), "0:0:127");
  EXPECT_EQ(registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, "Colour", 0), 0x7F0000u);
  EXPECT_EQ(registry.GetRegBinary(HKEY_CURRENT_USER, kAppRegKey, "Block"), QByteArray("\0\1\2", 3));
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kSub, "Item0", ""), "sub");
  // A value written in the subkey is not visible at the top key.
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Item0", "none"), "none");

  // Reading the file directly shows the subkey value under the group path ComboHistory/Item0.
  QSettings file(QString::fromStdString(CWinRegistry::SettingsFilePath()), QSettings::IniFormat);
  EXPECT_EQ(file.value("ComboHistory/Item0").toString(), "sub");
}

TEST(WinRegistry, NumberStoredAsTextThatIsNoNumberGivesTheDefault) {
  CWinRegistry registry;
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Number", "abc"));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 9), 9);
  // 99999999999 does not fit in 32 bits and gives the default, whereas 4294967295, the largest
  // unsigned 32-bit value, is accepted and reads back as -1.
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Number", "99999999999"));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 9), 9);
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Number", "4294967295"));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 9), -1);
}

TEST(WinRegistry, DeletingASubkeyTakesItsValuesAndLeavesTheRest) {
  CWinRegistry registry;
  ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Keep", 1));
  ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kSub, "Gone", 1));
  EXPECT_TRUE(registry.DeleteRegKey(HKEY_CURRENT_USER, kSub));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kSub, "Gone", 5), 5);
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Keep", 5), 1);
}

TEST(WinRegistry, FailedWriteAnswersFalse) {
  const std::filesystem::path file = CWinRegistry::SettingsFilePath();
  // A folder at the file's path makes every write fail; it is removed afterwards so later tests
  // can write again.
  std::filesystem::create_directories(file);  // a folder where the settings file should be
  CWinRegistry registry;
  EXPECT_FALSE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 1));
  EXPECT_FALSE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Text", "t"));
  std::filesystem::remove(file);
}

// The settings file is written as every file the program keeps: written at `path` (its folder named by
// GEMINOR_CONFIG_DIR) through the store, as a session of its own, so that each refusal is told; the error is the
// notice the user is given.
bool WriteSettingsFile(const std::string& path, std::string& error) {
  // Only the folder of path is passed on, since the file name within it is fixed.
  CEnvironmentChange environment;
  environment.Set("GEMINOR_CONFIG_DIR", std::filesystem::path(path).parent_path().string());
  CUserDataNotice::Reset();
  CUserDataNoticeRecorder recorder;
  const bool written = CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Kept", "kept");
  // Only the first notice is handed back, and more than one counts as a failure.
  error = recorder.notices.empty() ? std::string() : recorder.notices.front();
  EXPECT_LE(recorder.notices.size(), 1u);
  return written;
}

TEST(SettingsFileKept, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  // These helpers, shared with other kept files, call WriteSettingsFile with paths they prepare
  // under the settings file's name.
  ExpectNonRegularTargetsRefused(WriteSettingsFile, "Geminor.ini");
}

TEST(SettingsFileKept, LinksAreFollowedOnlyWhereAllowed) {
  ExpectLinksFollowedOnlyWhereAllowed(WriteSettingsFile, "Geminor.ini");
}

TEST(SettingsFileKept, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(WriteSettingsFile, "Geminor.ini");
}

TEST(SettingsFileKept, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(WriteSettingsFile, "Geminor.ini");
}

/** How the settings file may not be used: what stands at its path. */
enum class ESettingsFault {
  // A link to the private settings file, planted in the shared folder by an ordinary user.
  OtherUsersLink,
  // The same, but the link stands in for the settings folder itself.
  OtherUsersFolderLink,
  // The settings folder lies below such a folder link, in folders not yet made.
  NewFoldersBelowOtherUsersLink,
  // A link whose target does not exist.
  LinkToNothing,
  // A folder where the file should be.
  FolderInPlace
};

struct SSettingsFault {
  const char* label;
  ESettingsFault fault;
};

void PrintTo(const SSettingsFault& fault, std::ostream* out) { *out << fault.label; }

class UnusableSettingsFile : public ::testing::TestWithParam<SSettingsFault> {};

// A settings file that may not be written where it is is not read either: every value gives its default, every write
// fails, the file behind it keeps its content, owner and mode, and the user is told once, naming what was refused.
TEST_P(UnusableSettingsFile, IsNeitherReadNorWrittenAndTheUserIsToldOnce) {
  const ESettingsFault fault = GetParam().fault;
  // The first three need a link owned by another user, which only the super-user can arrange.
  const bool planted = fault == ESettingsFault::OtherUsersLink || fault == ESettingsFault::OtherUsersFolderLink ||
                       fault == ESettingsFault::NewFoldersBelowOtherUsersLink;
  if (planted && ::geteuid() != 0) GTEST_SKIP() << "only the super-user can have another user plant a link";
  TempDir dir;
  // The super-user's private settings, and a sticky folder that everyone may write, as /tmp is.
  const std::string secret = dir.WriteFile("private/Geminor.ini", "[General]\nNumber=5\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(::chmod((dir / "private").c_str(), 0700), 0);
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // folder is what GEMINOR_CONFIG_DIR gets and refused is the path the notice must name; by
  // default both point into the shared folder.
  std::string folder = shared;
  std::string refused = shared + "/Geminor.ini";
  switch (fault) {
    case ESettingsFault::OtherUsersLink: {
      const int error = PlantLinkAsOrdinaryUser(shared, "Geminor.ini", secret);
      if (error == EPERM) GTEST_SKIP() << "the super-user cannot become an ordinary user here";
      ASSERT_EQ(error, 0);
      break;
    }
    case ESettingsFault::OtherUsersFolderLink:
      ASSERT_EQ(PlantLinkAsOrdinaryUser(shared, "config", dir / "private"), 0);
      folder = refused = shared + "/config";
      break;
    case ESettingsFault::NewFoldersBelowOtherUsersLink:
      // No folder is made through the link for a settings file below it.
      ASSERT_EQ(PlantLinkAsOrdinaryUser(shared, "config", dir / "private"), 0);
      // The refused path is the link, not the deeper folder named in the variable, because no
      // folder may be made through it.
      refused = shared + "/config";
      folder = refused + "/new/deeper";
      break;
    // The link's target is relative, so following it would create gone.ini in the shared folder,
    // which the last check rules out.
    case ESettingsFault::LinkToNothing: ASSERT_EQ(::symlink("gone.ini", refused.c_str()), 0); break;
    case ESettingsFault::FolderInPlace: ASSERT_EQ(::mkdir(refused.c_str(), 0755), 0); break;
  }
  CEnvironmentChange environment;
  environment.Set("GEMINOR_CONFIG_DIR", folder);
  CUserDataNoticeRecorder recorder;
  CWinRegistry registry;
  // Reads give the default even where the link leads to the private file holding Number=5, and the
  // subkey write and delete fail as well.
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 1), 1);
  EXPECT_FALSE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 7));
  EXPECT_FALSE(registry.SetRegString(HKEY_CURRENT_USER, kSub, "Item0", "x"));
  EXPECT_FALSE(registry.DeleteRegKey(HKEY_CURRENT_USER, kSub));
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kSub, "Item0", "none"), "none");

  // All these calls together give exactly one notice.
  ASSERT_EQ(recorder.notices.size(), 1u);
  const std::string& notice = recorder.notices.front();
  // The notice opens with a fixed text naming the settings file in the configured folder, then the
  // refused path and a colon; for NewFoldersBelowOtherUsersLink these two paths differ.
  EXPECT_EQ(
      notice.rfind("无法使用设置文件 " + folder + "/Geminor.ini，本次运行不读取也不保存设置：\n" + refused + ": ", 0),
      0u)
      << notice;
  // The reason that follows tells a folder in place apart from a link.
  EXPECT_NE(notice.find(fault == ESettingsFault::FolderInPlace ? "不是普通文件（文件夹）" : "符号链接"),
            std::string::npos)
      << notice;
  EXPECT_EQ(TempDir::ReadFile(secret), "[General]\nNumber=5\n");
  struct stat st {};
  ASSERT_EQ(::stat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  std::vector<std::string> names;
  // The private folder still holds only its file, so nothing, not even new/deeper, was made
  // through a link.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "private"))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Geminor.ini"});
  // lstat shows the refused path is still the link, or the folder, and was not replaced by a
  // written file.
  ASSERT_EQ(::lstat(refused.c_str(), &st), 0);
  EXPECT_EQ(S_ISDIR(st.st_mode), fault == ESettingsFault::FolderInPlace);
  EXPECT_FALSE(std::filesystem::exists(shared + "/gone.ini"));
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableSettingsFile,
                         ::testing::Values(SSettingsFault{"OtherUsersLink", ESettingsFault::OtherUsersLink},
                                           SSettingsFault{"OtherUsersFolderLink", ESettingsFault::OtherUsersFolderLink},
                                           SSettingsFault{"NewFoldersBelowOtherUsersLink",
                                                          ESettingsFault::NewFoldersBelowOtherUsersLink},
                                           SSettingsFault{"LinkToNothing", ESettingsFault::LinkToNothing},
                                           SSettingsFault{"FolderInPlace", ESettingsFault::FolderInPlace}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
