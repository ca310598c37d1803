#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

namespace {

struct Mapping {
  int err;
  int code;
};

// First match wins in both directions, so the more usual errno stands first for a shared code.
constexpr Mapping kMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EHOSTUNREACH, ERROR_BAD_NETPATH},
    {ENETUNREACH, ERROR_BAD_NETPATH},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EIO, ERROR_IO_DEVICE},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
};

// errno values without a Windows counterpart keep their number above this base.
constexpr int kPrivateBase = 0x20000000;

// strerror_r answers its text (GNU) or fills the buffer and answers a status (POSIX), by the C library.
[[maybe_unused]] const char* StrerrorResult(const char* text, const char*) { return text; }
[[maybe_unused]] const char* StrerrorResult(int, const char* buffer) { return buffer; }

}  // namespace

int WinErrorFromErrno(int err) {
  if (err == 0) return ERROR_SUCCESS;
  for (const Mapping& m : kMappings)
    if (m.err == err) return m.code;
  return kPrivateBase + err;
}

bool IsErrnoOnlyCode(int code) { return code > kPrivateBase; }

int ErrnoFromWinError(int code) {
  if (code == ERROR_SUCCESS) return 0;
  if (code > kPrivateBase) return code - kPrivateBase;
  for (const Mapping& m : kMappings)
    if (m.code == code) return m.err;
  if (code == ERROR_NO_MORE_FILES) return ENOENT;
  if (code == ERROR_HANDLE_DISK_FULL) return ENOSPC;
  if (code == ERROR_MORE_DATA) return EOVERFLOW;
  return 0;
}

std::string GetErrnoText(int err) {
  // strerror may share one buffer among threads, and failures are reported from workers and the GUI at once.
  char buffer[256] = {};
  return StrerrorResult(strerror_r(err, buffer, sizeof buffer), buffer);
}

std::string GetSystemErrorText(int code) {
  if (code == ERROR_SUCCESS) return GetErrnoText(0);
  const int err = ErrnoFromWinError(code);
  if (err == 0) return "未知错误";
  return GetErrnoText(err);
}

int GetLastError() { return WinErrorFromErrno(errno); }
