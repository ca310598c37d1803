#include <gtest/gtest.h>

#include <filesystem>

#include "engine/GeneralSettings.h"
#include "platform/WinRegistry.h"

namespace {

TEST(GeneralSettings, DefaultsWithoutStoredValuesWriteNothing) {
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

}  // namespace
