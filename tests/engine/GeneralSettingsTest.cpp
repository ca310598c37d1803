#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FileAttribColors.h"
#include "engine/GeneralSettings.h"
#include "platform/WinRegistry.h"

namespace {

TEST(GeneralSettings, DefaultsWithoutStoredValuesWriteNothing) {
  // Without what earlier tests of this process stored.
  std::filesystem::remove(CWinRegistry::SettingsFilePath());
  CGeneralSettings& settings = CGeneralSettings::GetInstance();
  settings.Load();
  EXPECT_EQ(settings.ShowSplash(), 1);
  EXPECT_EQ(settings.FilterFilenameOnly(), 1);
  EXPECT_EQ(settings.ReopenLastProject(), 1);
  EXPECT_EQ(settings.AutoGroupResults(), 1);
  EXPECT_EQ(settings.ScanProgressUpdate(), 5);
  EXPECT_FALSE(std::filesystem::exists(CWinRegistry::SettingsFilePath()));
}

TEST(GeneralSettings, SettersWriteThroughAtOnce) {
  CGeneralSettings& settings = CGeneralSettings::GetInstance();
  settings.SetAutoGroupResults(0);
  settings.SetScanProgressUpdate(40);
  CWinRegistry registry;
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "AutoGroupResults", 1), 0);
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ScanProgressUpdate", 5), 40);
  EXPECT_EQ(settings.AutoGroupResults(), 0);
}

TEST(GeneralSettings, StoredProgressIntervalBelowOneIsUsedAsOne) {
  CWinRegistry registry;
  CGeneralSettings& settings = CGeneralSettings::GetInstance();
  for (int stored : {0, -3}) {
    ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ScanProgressUpdate", stored));
    settings.Load();
    EXPECT_EQ(settings.ScanProgressUpdate(), stored);
    EXPECT_EQ(settings.ScanProgressStep(), 1);
  }
}

TEST(FileAttribColors, DefaultsAndRestoreDefaultsWriteTheColourTexts) {
  CFileAttribColors& colors = CFileAttribColors::GetInstance();
  EXPECT_EQ(colors.ReadOnlyColor(), 0x5F5F5Fu);
  EXPECT_EQ(colors.HiddenColor(), 0x0000FFu);
  EXPECT_EQ(colors.SystemColor(), 0x00007Fu);
  EXPECT_EQ(colors.CompressedColor(), 0xFF0000u);
  EXPECT_EQ(colors.NormalColor(), 0u);

  colors.SetHiddenColor(RGB(1, 2, 3));
  EXPECT_EQ(colors.HiddenColor(), RGB(1, 2, 3));
  colors.RestoreDefaults();

  CWinRegistry registry;
  const auto text = [&](const char* name) { return registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, name, ""); };
  EXPECT_EQ(text("FileColorReadOnly"), "95:95:95");
  EXPECT_EQ(text("FileColorHidden"), "255:0:0");
  EXPECT_EQ(text("FileColorSystem"), "127:0:0");
  EXPECT_EQ(text("FileColorCompressed"), "0:0:255");
  EXPECT_EQ(text("FileColorNormal"), "0:0:0");
  EXPECT_EQ(colors.HiddenColor(), CFileAttribColors::kDefaultHidden);
}

TEST(FileAttribColors, RestoreDefaultsSetsFieldsEvenWhenTheStoreCannotBeWritten) {
  CFileAttribColors& colors = CFileAttribColors::GetInstance();
  colors.SetSystemColor(RGB(9, 9, 9));
  const std::filesystem::path file = CWinRegistry::SettingsFilePath();
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);  // a folder where the file should be: every write fails
  colors.RestoreDefaults();
  EXPECT_EQ(colors.SystemColor(), CFileAttribColors::kDefaultSystem);
  std::filesystem::remove(file);
}

}  // namespace
