// The attribute colours: their defaults, restoring them, and the colour each kind of file gets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ios>

#include "platform/FileAttributes.h"
#include "platform/WinRegistry.h"
#include "settings/FileAttribColors.h"

namespace {

// The cases show the order of precedence: compressed comes before hidden and read-only, hidden
// before read-only and system, and read-only before system. For example, hidden | read-only |
// system gives red, the hidden colour. INVALID_FILE_ATTRIBUTES falls back to the normal colour.
TEST(FileAttribColors, OnAFirstStartEachKindOfFileGetsItsColourAndTheFirstKindThatAppliesWins) {
  const CFileAttribColors& colors = CFileAttribColors::GetInstance();
  const struct {
    uint32_t attributes;
    COLORREF color;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, RGB(0, 0, 0)},
      {FILE_ATTRIBUTE_READONLY, RGB(95, 95, 95)},
      {FILE_ATTRIBUTE_HIDDEN, RGB(255, 0, 0)},
      {FILE_ATTRIBUTE_SYSTEM, RGB(127, 0, 0)},
      {FILE_ATTRIBUTE_COMPRESSED, RGB(0, 0, 255)},
      {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, RGB(0, 0, 255)},
      {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, RGB(255, 0, 0)},
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM, RGB(95, 95, 95)},
      {INVALID_FILE_ATTRIBUTES, RGB(0, 0, 0)},  // a file that cannot be examined looks plain
  };
  // std::hex makes a failing case print its attribute bits in hexadecimal.
  for (const auto& c : cases) EXPECT_EQ(colors.ColorOf(c.attributes), c.color) << std::hex << c.attributes;
}

TEST(FileAttribColors, RestoreDefaultsWritesTheColourTexts) {
  CFileAttribColors& colors = CFileAttribColors::GetInstance();
  // A non-default hidden colour is set first, so the restore has something to change.
  colors.SetHiddenColor(RGB(1, 2, 3));
  EXPECT_EQ(colors.HiddenColor(), RGB(1, 2, 3));
  colors.RestoreDefaults();

  // The store is read directly rather than through the object, so these checks cover what was
  // written: each colour is decimal red:green:blue.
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
  // The settings file path becomes a folder, so every write to the store fails. RestoreDefaults
  // must still reset the in-memory fields.
  std::filesystem::create_directories(file);  // a folder where the file should be: every write fails
  colors.RestoreDefaults();
  EXPECT_EQ(colors.SystemColor(), CFileAttribColors::kDefaultSystem);
  // The folder is empty, so this removes it and later tests can create the file again.
  std::filesystem::remove(file);
}

}  // namespace
