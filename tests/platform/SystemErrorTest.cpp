#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/SystemError.h"

namespace {

TEST(SystemError, ErrnoMapsToTheCodesTheProgramTestsFor) {
  EXPECT_EQ(WinErrorFromErrno(0), ERROR_SUCCESS);
  EXPECT_EQ(WinErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WinErrorFromErrno(ENOTDIR), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(WinErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WinErrorFromErrno(EPERM), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WinErrorFromErrno(EBUSY), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(WinErrorFromErrno(EEXIST), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WinErrorFromErrno(EHOSTUNREACH), ERROR_BAD_NETPATH);
  EXPECT_EQ(WinErrorFromErrno(ENOSPC), ERROR_DISK_FULL);
}

TEST(SystemError, TextIsTheSystemTextOfTheErrnoBehindTheCode) {
  for (int err : {ENOENT, EACCES, ENOSPC, EPROTO, ECONNRESET}) {
    const int code = WinErrorFromErrno(err);
    EXPECT_EQ(ErrnoFromWinError(code), err);
    EXPECT_EQ(GetSystemErrorText(code), std::strerror(err));
  }
  EXPECT_EQ(GetSystemErrorText(ERROR_NO_MORE_FILES), std::strerror(ENOENT));
  EXPECT_EQ(GetSystemErrorText(424242), "未知错误");
}

TEST(SystemError, LastErrorReadsErrno) {
  errno = EACCES;
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
