/*
 * Checks that GetLastError turns the errno left by a failed system call into the Windows-style
 * code for its cause, and that WinErrorFromErrno and ErrnoFromWinError map the common cases back
 * and forth. Text for a code is the strerror text of the errno behind it, while GetErrnoText gives
 * each errno its own text, unknown values included.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemError.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// The program branches on these codes: each failure below must give the code that names its cause.
TEST(SystemError, AFailedOperationGivesTheCodeThatNamesItsCause) {
  TempDir dir;
  const std::string file = dir.WriteFile("file", "x");
  const std::string folder = dir.Path();
  const struct {
    const char* what;
    std::function<bool()> fails;
    int code;
  } cases[] = {
      {"opening a missing file", [&] { return ::open((folder + "/missing").c_str(), O_RDONLY) < 0; },
       ERROR_FILE_NOT_FOUND},
      {"a path through a file", [&] { return ::open((file + "/x").c_str(), O_RDONLY) < 0; }, ERROR_PATH_NOT_FOUND},
      {"making a folder that is there", [&] { return ::mkdir(folder.c_str(), 0700) != 0; }, ERROR_ALREADY_EXISTS},
      {"removing a folder that holds a file", [&] { return ::rmdir(folder.c_str()) != 0; }, ERROR_DIR_NOT_EMPTY},
      {"a name longer than the file system takes",
       [&] { return ::open((folder + "/" + std::string(300, 'n')).c_str(), O_RDONLY) < 0; },
       ERROR_FILENAME_EXCED_RANGE},
      {"writing to a full disk",
       [] {
         // /dev/full opens normally, but every write to it fails as if the disk were full.
         const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
         const bool failed = full >= 0 && ::write(full, "x", 1) < 0;
         // close may change errno, so the write's errno is saved and put back before GetLastError
         // reads it.
         const int err = errno;
         if (full >= 0) ::close(full);
         errno = err;
         return failed;
       },
       ERROR_DISK_FULL},
  };
  for (const auto& c : cases) {
    // Cleared so a stale errno from an earlier case cannot satisfy the check.
    errno = 0;
    ASSERT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(GetLastError(), c.code) << c.what;
  }
}

TEST(SystemError, AFileTheRightsKeepClosedGivesAccessDenied) {
  if (RunAsOrdinaryUser()) return;
  TempDir dir;
  const std::string file = dir.WriteFile("secret", "x");
  // Mode 0 stops only a user bound by file modes; the super-user would still open the file.
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  errno = 0;
  ASSERT_LT(::open(file.c_str(), O_RDONLY), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(SystemError, TextIsTheSystemTextOfTheErrnoBehindTheCode) {
  for (int err : {ENOENT, EACCES, ENOSPC, EPROTO, ECONNRESET}) {
    const int code = WinErrorFromErrno(err);
    EXPECT_EQ(ErrnoFromWinError(code), err);
    EXPECT_EQ(GetSystemErrorText(code), std::strerror(err));
  }
  // A code with no errno of its own, such as ERROR_NO_MORE_FILES, takes the text of ENOENT, and an
  // unknown code gets a fixed text.
  EXPECT_EQ(GetSystemErrorText(ERROR_NO_MORE_FILES), std::strerror(ENOENT));
  EXPECT_EQ(GetSystemErrorText(424242), "未知错误");
}

// The errno's own text, not that of the Windows code it shares with others (EPERM is not EACCES), and a
// value the system does not know still names its number.
TEST(SystemError, ErrnoTextIsTheSystemTextOfThatErrno) {
  for (int err : {0, ENOENT, EACCES, EPERM, ETXTBSY, EDQUOT, ENETUNREACH, EFBIG, 4242, -7}) {
    EXPECT_EQ(GetErrnoText(err), std::strerror(err)) << err;
  }
  EXPECT_NE(GetErrnoText(EPERM), GetErrnoText(EACCES));
  EXPECT_NE(GetErrnoText(4242).find("4242"), std::string::npos) << GetErrnoText(4242);
}

TEST(SystemError, LastErrorReadsErrno) {
  errno = EACCES;
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
