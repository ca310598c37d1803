#include <gtest/gtest.h>

#include <filesystem>

#include "engine/GeneralSettings.h"
#include "platform/WinRegistry.h"

namespace {

// What each default does is tested where it acts: the scan's progress (ScanThreadTest), the splash and the
// reopened project (test_app), the text filter and the grouping of the results (test_results).
TEST(GeneralSettings, AFirstStartReadsEveryValueAndWritesNothing) {
  CGeneralSettings::GetInstance().Load();
  EXPECT_FALSE(std::filesystem::exists(CWinRegistry::SettingsFilePath()));
}

TEST(GeneralSettings, SettersWriteThroughAtOnce) {
  CGeneralSettings& settings = CGeneralSettings::GetInstance();
  settings.SetAutoGroupResults(0);
  CWinRegistry registry;
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "AutoGroupResults", 1), 0);
  EXPECT_EQ(settings.AutoGroupResults(), 0);
}

TEST(GeneralSettings, StoredProgressIntervalBelowOneIsUsedAsOne) {
  CWinRegistry registry;
  CGeneralSettings& settings = CGeneralSettings::GetInstance();
  for (int stored : {0, -3}) {
    ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ScanProgressUpdate", stored));
    settings.Load();
    EXPECT_EQ(settings.ScanProgressStep(), 1);
    EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ScanProgressUpdate", 5), stored)
        << "the stored value stays as it is";
  }
}

}  // namespace
