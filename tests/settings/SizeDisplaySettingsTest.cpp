// The unit of sizes: stored, used by every size text, and read back at the next start.
#include <gtest/gtest.h>

#include "platform/WinRegistry.h"
#include "settings/SizeDisplaySettings.h"

namespace {

TEST(SizeDisplaySettings, TheUnitIsStoredAndUsedAndEachCallSetsItsOwnDigits) {
  CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  EXPECT_EQ(sizes.FormatSize(2048), "2.00 KB");  // nothing stored: the unit follows the size
  sizes.SetFileSizeDisplayType(4);
  EXPECT_EQ(sizes.FormatSize(2048), "2,048 字节");
  sizes.SetFileSizeDisplayType(3);
  EXPECT_EQ(sizes.FormatSize(2048), "2.0 KB");
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 0), 3);
}

TEST(SizeDisplaySettings, AStoredUnitIsReadAtTheNextStart) {
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 2));
  CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  sizes.Load();
  EXPECT_EQ(sizes.FileSizeDisplayType(), 2);
  EXPECT_EQ(sizes.FormatSize(3 * 1048576), "3.0 MB");
}

}  // namespace
