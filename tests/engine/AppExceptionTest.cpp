/*
 * Checks the message CAppException builds for display: a fixed heading, the given text, and then
 * two code lines only when the code flag is set and the code is nonzero. The parameterised cases
 * cover a shown code, a zero code and an unset flag. The other tests cover three things: the
 * access-denied code and its system text, an errno value with no Windows counterpart, and an
 * exception thrown by value keeping its text, code and flag when caught through std::exception and
 * copied.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/AppException.h"
#include "platform/SystemError.h"

namespace {

const std::string kHead = "在程序执行时发生错误。\n程序错误描述：";

struct FullTextCase {
  const char* name;
  bool hasCode;
  uint32_t code;
  bool showsCode;
};

class AppExceptionFullText : public ::testing::TestWithParam<FullTextCase> {};

TEST_P(AppExceptionFullText, CodeLinesOnlyWithAMeaningfulCode) {
  const FullTextCase c = GetParam();
  const CAppException ex("无法写入临时文件", c.code, c.hasCode);
  std::string expected = kHead + "无法写入临时文件";
  if (c.showsCode)
    expected += "\nWindows 错误代码：" + std::to_string(c.code) +
                "\nWindows 错误代码描述：" + GetSystemErrorText(static_cast<int>(c.code));
  EXPECT_EQ(ex.FullText(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppExceptionFullText,
                         ::testing::Values(FullTextCase{"WithCode", true, ERROR_ACCESS_DENIED, true},
                                           FullTextCase{"CodeZero", true, 0, false},
                                           FullTextCase{"NoCodeFlag", false, ERROR_ACCESS_DENIED, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppException, AccessDeniedShowsTheSystemText) {
  const std::string text = CAppException("x", ERROR_ACCESS_DENIED, true).FullText();
  // The code line must print ERROR_ACCESS_DENIED as the number 5, with a newline on each side.
  EXPECT_NE(text.find("\nWindows 错误代码：5\n"), std::string::npos);
  EXPECT_NE(text.find(GetSystemErrorText(ERROR_ACCESS_DENIED)), std::string::npos);
  EXPECT_FALSE(GetSystemErrorText(ERROR_ACCESS_DENIED).empty());
}

TEST(AppException, AFailureWindowsHasNoCodeForShowsTheSystemsNumber) {
  // WinErrorFromErrno(EFBIG) carries the errno through, so both code lines use the system
  // headings, the EFBIG number and GetErrnoText.
  const std::string text =
      CAppException("x", static_cast<uint32_t>(WinErrorFromErrno(EFBIG)), true).FullText();
  EXPECT_EQ(text, kHead + "x\n系统错误代码：" + std::to_string(EFBIG) + "\n系统错误代码描述：" + GetErrnoText(EFBIG));
}

TEST(AppException, ThrownByValueCaughtByReferenceKeepsEveryField) {
  // FromLastError reads errno, and EACCES is expected to map to ERROR_ACCESS_DENIED, as checked
  // below.
  errno = EACCES;
  try {
    throw CAppException::FromLastError("run file");
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), "run file");
    // A null result here would mean the catch saw a different type than the one thrown.
    const auto* app = dynamic_cast<const CAppException*>(&caught);
    ASSERT_NE(app, nullptr);
    const CAppException copy = *app;
    EXPECT_EQ(copy.Text(), "run file");
    EXPECT_EQ(copy.ErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(copy.HasCode());
  }
}

}  // namespace
