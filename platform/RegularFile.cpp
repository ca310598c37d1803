// Opening a file for reading only when it is a regular file, without ever blocking on a FIFO or device.
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFileForReading(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat st {};
  int flags = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  } else if ((flags = ::fcntl(fd, F_GETFL)) < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
  } else {
    error = 0;
    return fd;
  }
  ::close(fd);
  return -1;
}

std::string RegularFileErrorText(int error) {
  if (error == EINVAL) return "not a regular file";
  return std::strerror(error);
}

CFdCloser::~CFdCloser() {
  if (m_fd >= 0) ::close(m_fd);
}
