// Windows error codes where the program branches on them, mapped from errno, and their texts.
#pragma once

#include <string>

/** The Windows error codes the program tests for. */
enum WinError : int {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_WRITE_PROTECT = 19,
  ERROR_NOT_SAME_DEVICE = 17,
  ERROR_NO_MORE_FILES = 18,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_HANDLE_DISK_FULL = 39,
  ERROR_BAD_NETPATH = 53,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_MORE_DATA = 234,
  ERROR_IO_DEVICE = 1117,
  ERROR_CANT_RESOLVE_FILENAME = 1921,
};

/** The Windows code behind an errno value; errno values without one map to a private range. */
int WinErrorFromErrno(int err);
/** True for a code that WinErrorFromErrno gave an errno value without a Windows counterpart: its number means nothing to a user. */
bool IsErrnoOnlyCode(int code);
/** The errno value behind a Windows code (the inverse of WinErrorFromErrno); 0 for ERROR_SUCCESS. */
int ErrnoFromWinError(int code);
/**
 * The system's text for an errno value, as strerror gives it ("Unknown error N" for a value the system
 * does not know). Safe on any thread: every text of the program that names an errno comes from here.
 */
std::string GetErrnoText(int err);
/** The system's text for a Windows code: the text of the errno behind it, "未知错误" for an unknown code. */
std::string GetSystemErrorText(int code);
/** The Windows code of the calling thread's errno. */
int GetLastError();
