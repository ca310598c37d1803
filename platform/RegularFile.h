// Opening a file for reading only when it is a regular file, without ever blocking on a FIFO or device.
#pragma once

#include <string>

/**
 * Opens `path` read-only (close-on-exec). A FIFO, socket, device or folder is refused at once:
 * the open does not block and nothing is read. Answers the descriptor, or -1 with `error` set to
 * the errno of the failure (EINVAL for a file that is not regular).
 */
int OpenRegularFileForReading(const std::string& path, int& error);

/** The reason text for an error of OpenRegularFileForReading or a later read. */
std::string RegularFileErrorText(int error);

/** Closes a descriptor when it goes out of scope. */
class CFdCloser {
 public:
  explicit CFdCloser(int fd) : m_fd(fd) {}
  ~CFdCloser();
  CFdCloser(const CFdCloser&) = delete;
  CFdCloser& operator=(const CFdCloser&) = delete;

 private:
  int m_fd;
};
