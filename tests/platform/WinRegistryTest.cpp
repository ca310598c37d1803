#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

#include "platform/WinRegistry.h"
#include "tests/support/TestNames.h"

namespace {

struct ColorCase {
  const char* text;
  COLORREF expected;
};

class ColorText : public ::testing::TestWithParam<ColorCase> {};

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
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Colour", ""), "0:0:127");
  EXPECT_EQ(registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, "Colour", 0), 0x7F0000u);
  EXPECT_EQ(registry.GetRegBinary(HKEY_CURRENT_USER, kAppRegKey, "Block"), QByteArray("\0\1\2", 3));
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kSub, "Item0", ""), "sub");
  EXPECT_EQ(registry.GetRegString(HKEY_CURRENT_USER, kAppRegKey, "Item0", "none"), "none");

  QSettings file(QString::fromStdString(CWinRegistry::SettingsFilePath()), QSettings::IniFormat);
  EXPECT_EQ(file.value("ComboHistory/Item0").toString(), "sub");
}

TEST(WinRegistry, NumberStoredAsTextThatIsNoNumberGivesTheDefault) {
  CWinRegistry registry;
  ASSERT_TRUE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Number", "abc"));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 9), 9);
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
  std::filesystem::create_directories(file);  // a folder where the settings file should be
  CWinRegistry registry;
  EXPECT_FALSE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "Number", 1));
  EXPECT_FALSE(registry.SetRegString(HKEY_CURRENT_USER, kAppRegKey, "Text", "t"));
  std::filesystem::remove(file);
}

}  // namespace
