// Opening files and folders by path, however long the path, and reading only regular files without ever
// blocking on a FIFO or device.
#pragma once

#include <sys/stat.h>

#include <string>

/** How OpenRegularFileForReading treats a symbolic link in the last component of the path. */
enum class LastLink {
  Follow,   ///< open what the link points to (a file the user named)
  Refuse,   ///< refuse the link (ELOOP): the file a scan saw is never swapped for a link's target
};

/**
 * Opens `path` read-only (close-on-exec, without updating the access time where the file system lets
 * us). A FIFO, socket, device or folder is refused at once: the open does not block and nothing is read.
 * A path longer than the system's path limit is opened relative to its folders. Answers the descriptor,
 * or -1 with `error` set to the errno of the failure (EINVAL for a file that is not regular). `st`, when
 * given, receives the open file's status.
 */
int OpenRegularFileForReading(const std::string& path, int& error, LastLink lastLink = LastLink::Follow,
                              struct stat* st = nullptr);

/**
 * Opens the folder that holds `path` (an O_PATH descriptor, close-on-exec), however long the path: a
 * path beyond the system's limit is walked folder by folder from its start. `leaf` receives the last
 * component. Folders on the way are resolved as the kernel resolves them (links followed). Answers the
 * descriptor, or -1 with `error` set to the errno of the failure. A path without a "/" is relative to
 * the working folder; an empty path or one ending in "/" has no leaf (EINVAL).
 */
int OpenParentFolder(const std::string& path, std::string& leaf, int& error);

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
