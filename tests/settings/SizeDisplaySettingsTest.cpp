// The unit of sizes: stored, used by every size text, and read back at the next start.
#include <gtest/gtest.h>

#include "platform/WinRegistry.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// With nothing stored, the unit follows the size and shows two decimals: "2.00 KB". Bytes shows
// the count with thousands separators. Kilobytes shows one decimal: "2.0 KB". Kilobytes is stored
// as 3.
TEST(SizeDisplaySettings, TheUnitIsStoredAndUsedAndEachCallSetsItsOwnDigits) {
  CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  EXPECT_EQ(sizes.FormatSize(2048), "2.00 KB");  // nothing stored: the unit follows the size
  sizes.SetFileSizeDisplayType(ESizeDisplay::Bytes);
  EXPECT_EQ(sizes.FormatSize(2048), "2,048 字节");
  sizes.SetFileSizeDisplayType(ESizeDisplay::Kilobytes);
  EXPECT_EQ(sizes.FormatSize(2048), "2.0 KB");
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 0), 3);
}

TEST(SizeDisplaySettings, AStoredUnitIsReadAtTheNextStart) {
  // Stored 2 is read as Megabytes, so 3 × 1048576 bytes shows as "3.0 MB".
  ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 2));
  CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  sizes.Load();
  EXPECT_EQ(sizes.FileSizeDisplayType(), ESizeDisplay::Megabytes);
  EXPECT_EQ(sizes.FormatSize(3 * 1048576), "3.0 MB");
}

TEST(SizeDisplaySettings, AStoredNumberThatNamesNoUnitShowsAutomaticTextsAndStaysStored) {
  CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  // Neither 7 nor -1 names a unit, so Load uses Automatic. 1535 / 1024 = 1.499…, which shows as
  // "1.49 KB": the digits are cut off, not rounded. The odd number stays in the store.
  for (int stored : {7, -1}) {
    ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", stored));
    sizes.Load();
    EXPECT_EQ(sizes.FileSizeDisplayType(), ESizeDisplay::Automatic) << stored;
    EXPECT_EQ(sizes.FormatSize(1535), "1.49 KB") << stored;
    EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 0), stored);
  }
}

}  // namespace
