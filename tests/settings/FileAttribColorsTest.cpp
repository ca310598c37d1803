// The attribute colours: their defaults, restoring them, and the colour each kind of file gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/WinRegistry.h"
#include "settings/FileAttribColors.h"

namespace {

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
