// One preference: where it is stored and in which form, read once, written through, and read again on request.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Preference.h"
#include "platform/PreferenceList.h"
#include "platform/SettingsCache.h"
#include "platform/WinRegistry.h"

namespace {

// The values are apart from 0 and 1, so the stored text "7" shows the enum is stored as its
// number.
enum class EShade { Light = 1, Dark = 7 };

// Reads a key straight from the settings file through Qt's INI reader rather than through
// CPreference, so tests see exactly the stored text.
QString StoredText(const QString& key) {
  const QSettings file(QString::fromStdString(CWinRegistry::SettingsFilePath()), QSettings::IniFormat);
  return file.value(key).toString();
}

// Each Set writes through at once: the stored texts are checked before any new preference reads
// them. The colour is stored as "r:g:b". The byte block under its own section is checked through
// CWinRegistry's binary reader.
TEST(Preference, EachKindIsStoredUnderItsNameInTheFormTheSettingsFileHasAlwaysHeld) {
  CPreference<int32_t>("Count", 3).Set(-7);
  CPreference<bool>("Switch", false).Set(true);
  CPreference<EShade>("Shade", EShade::Light).Set(EShade::Dark);
  CPreference<std::string>("Path", std::string()).Set("/照片/a b");
  CColorPreference("Colour", RGB(1, 2, 3)).Set(RGB(127, 0, 255));
  CPreference<QByteArray>("ReportControl", "State", QByteArray()).Set(QByteArray("\0\1\2", 3));

  EXPECT_EQ(StoredText("Count"), "-7");
  EXPECT_EQ(StoredText("Switch"), "1");
  EXPECT_EQ(StoredText("Shade"), "7");
  EXPECT_EQ(StoredText("Path"), QStringLiteral("/照片/a b"));
  EXPECT_EQ(StoredText("Colour"), "127:0:255");
  const CWinRegistry registry;
  EXPECT_EQ(registry.GetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\ReportControl", "State"),
            QByteArray("\0\1\2", 3));

  // New objects read every value back, so each conversion is checked in both directions.
  EXPECT_EQ(CPreference<int32_t>("Count", 3).Get(), -7);
  EXPECT_TRUE(CPreference<bool>("Switch", false).Get());
  EXPECT_EQ(CPreference<EShade>("Shade", EShade::Light).Get(), EShade::Dark);
  EXPECT_EQ(CPreference<std::string>("Path", std::string()).Get(), "/照片/a b");
  EXPECT_EQ(CColorPreference("Colour", 0).Get(), RGB(127, 0, 255));
  EXPECT_EQ(CPreference<QByteArray>("ReportControl", "State", QByteArray()).Get(), QByteArray("\0\1\2", 3));
}

// A text that is no number ("many") gives the default, not zero. Reading a missing key must not
// create it, and the empty StoredText result shows that.
TEST(Preference, AMissingOrUnreadableValueGivesTheDefaultAndWritesNothing) {
  ASSERT_TRUE(CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Count", "many"));
  EXPECT_EQ(CPreference<int32_t>("Count", 3).Get(), 3);
  EXPECT_EQ(CPreference<int32_t>("Missing", 4).Get(), 4);
  EXPECT_EQ(CColorPreference("Missing", RGB(9, 8, 7)).Get(), RGB(9, 8, 7));
  EXPECT_TRUE(CPreference<bool>("Missing", true).Get());
  EXPECT_EQ(StoredText("Missing"), QString());
  // Any number but 0 switches a switch on, as the settings of older versions may hold.
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Switch", 5));
  EXPECT_TRUE(CPreference<bool>("Switch", false).Get());
}

// The object reads its value when it is built, so a value written later stays unseen by Get until
// Reload.
TEST(Preference, TheValueIsReadOnceAndAValueWrittenBehindItsBackIsSeenOnlyWhenReadAgain) {
  CPreference<int32_t> count("Count", 3);
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Count", 12));
  EXPECT_EQ(count.Get(), 3);
  count.Reload();
  EXPECT_EQ(count.Get(), 12);
}

// A folder at the file's path makes the write fail, so Set returns false, yet Get keeps the new
// value. The folder is removed afterwards so later tests can write.
TEST(Preference, AFailedWriteIsReportedAndTheValueIsKeptForTheRun) {
  CPreference<int32_t> count("Count", 3);
  const std::filesystem::path file = CWinRegistry::SettingsFilePath();
  std::filesystem::create_directories(file);  // a folder where the settings file should be
  EXPECT_FALSE(count.Set(8));
  EXPECT_EQ(count.Get(), 8);
  std::filesystem::remove(file);
}

// Only the living preference is read again. The destroyed one must already be off CSettingsCache's
// list.
TEST(SettingsCache, ReloadAllReadsEveryLivePreferenceAgain) {
  CPreference<int32_t> count("Count", 3);
  auto gone = std::make_unique<CPreference<std::string>>("Path", "x");
  gone.reset();  // a destroyed preference is off the list
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Count", 21));
  CSettingsCache::ReloadAll();
  EXPECT_EQ(count.Get(), 21);
}

// With first index 1 and capacity 3, only File1 to File3 are read. The empty File2 is skipped, so
// the list is "/a" and "/c", and File4 lies beyond the capacity. Set with one entry writes File1
// and removes File2 to File4, even the one beyond the capacity.
TEST(PreferenceList, TheNumberedValuesAreReadInOrderUpToTheCapacityAndSetReplacesThemAll) {
  const std::string section = std::string(kAppRegKey) + "\\Recent File List";
  const CWinRegistry registry;
  for (const auto& [name, value] : {std::pair{"File1", "/a"}, {"File2", ""}, {"File3", "/c"}, {"File4", "/d"}})
    ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, section, name, value));

  CPreferenceList files("Recent File List", "File", 1, 3);
  EXPECT_EQ(files.Get(), (std::vector<std::string>{"/a", "/c"}));
  EXPECT_EQ(files.ValueName(0), "File1");

  EXPECT_TRUE(files.Set({"/x"}));
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, section, "File1", "-"), "/x");
  for (const char* name : {"File2", "File3", "File4"})
    EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, section, name, "-"), "-") << name;
  EXPECT_EQ(CPreferenceList("Recent File List", "File", 1, 3).Get(), std::vector<std::string>{"/x"});
}

}  // namespace
