// Opening files and folders by path, however long the path, and reading only regular files without ever
// blocking on a FIFO or device.
#pragma once

#include <sys/stat.h>

#include <cstddef>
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
 * given, receives the open file's status, also that of a file refused as not regular (so that the refusal
 * can say what stands there).
 */
int OpenRegularFileForReading(const std::string& path, int& error, LastLink lastLink = LastLink::Follow,
                              struct stat* st = nullptr);

/**
 * Opens the regular file `name` in `folder` (a folder's descriptor, or AT_FDCWD with a path shorter than the system's
 * limit) as OpenRegularFileForReading does with LastLink::Refuse, in one system call fewer: the descriptor keeps
 * O_NONBLOCK, which a read of a regular file on a local file system does not heed. A read that answers EAGAIN (a file
 * system that does heed it) calls ClearNonBlocking and reads again. Meant for opening many files in a row. Answers
 * the descriptor, or -1 with `error` set to the errno of the failure (EINVAL for a file that is not regular); `st`
 * receives the open file's status, also that of a file refused as not regular.
 */
int OpenRegularFileAt(int folder, const char* name, int& error, struct stat& st);

/** Makes reads of `fd` wait for data again (clears O_NONBLOCK). Answers 0 or the errno. */
int ClearNonBlocking(int fd);

/**
 * Opens the folder `folder` (an O_PATH descriptor, close-on-exec), however long its path: a path beyond the
 * system's limit is walked folder by folder from its start. Links on the way are followed. Answers the
 * descriptor, or -1 with `error` set to the errno of the failure. An empty path is the working folder.
 */
int OpenFolderPath(const std::string& folder, int& error);

/**
 * Opens the folder that holds `path` (an O_PATH descriptor, close-on-exec), however long the path: a
 * path beyond the system's limit is walked folder by folder from its start. `leaf` receives the last
 * component. Folders on the way are resolved as the kernel resolves them (links followed). Answers the
 * descriptor, or -1 with `error` set to the errno of the failure. A path without a "/" is relative to
 * the working folder; an empty path or one ending in "/" has no leaf (EINVAL).
 */
int OpenParentFolder(const std::string& path, std::string& leaf, int& error);

/**
 * Where a path is reached by the *at system calls, however long it is: the working folder and the path
 * itself while the path is within the system's limit, else the folder that holds it (OpenParentFolder)
 * and its last component. Holds the folder's descriptor while it lives.
 */
class CPathAt {
 public:
  explicit CPathAt(const std::string& path);
  ~CPathAt();
  CPathAt(const CPathAt&) = delete;
  CPathAt& operator=(const CPathAt&) = delete;

  /** False when the folder of a long path could not be opened (Error says why). */
  bool IsOpen() const { return m_error == 0; }
  /** The errno of the failure to open the folder; 0 when open. */
  int Error() const { return m_error; }
  /** The folder descriptor to pass to an *at call (AT_FDCWD for a short path). */
  int Folder() const { return m_folder; }
  /** The name to pass to an *at call, relative to Folder(). */
  const char* Name() const { return m_name.c_str(); }

 private:
  int m_folder;
  int m_error = 0;
  std::string m_name;
};

/** fstatat of a path of any length; `followLink` follows a link in the last component. Answers 0 or the errno. */
int StatPath(const std::string& path, struct stat& st, bool followLink);

/** statx of a path of any length, never following a link in the last component. Answers 0 or the errno. */
int StatxPath(const std::string& path, unsigned int mask, struct statx& sx);

/** openat of a path of any length with `flags` and `mode`; the descriptor, or -1 with errno set. */
int OpenPath(const std::string& path, int flags, mode_t mode = 0);

/** Removes the file at a path of any length. Answers 0 or the errno. */
int UnlinkPath(const std::string& path);

/**
 * Renames `from` to `to` (paths of any length) unless `to` exists (renameat2 with RENAME_NOREPLACE). Answers 0
 * or the errno: EEXIST for a taken name, EXDEV across file systems, EINVAL where the file system cannot refuse.
 */
int RenamePathNoReplace(const std::string& from, const std::string& to);

/** Makes `to` a hard link of `from` (paths of any length). Answers 0 or the errno. */
int LinkPath(const std::string& from, const std::string& to);

/** Makes the folder entry of `path` durable (fsync of the folder that holds it, a path of any length); errors are
 *  ignored: the entry is then as durable as the file system makes it by itself. */
void SyncParentFolder(const std::string& path);

/**
 * Grows the process's descriptor table to hold at least `slots` descriptors (within the open-file limit). Meant
 * for start-up, while the process has one thread: the kernel grows a table shared by threads only after waiting
 * for all of them to pass a quiet point, once for every doubling, which stalls a scan that opens many files.
 */
void ReserveDescriptorSlots(int slots);

/**
 * Raises the soft limit on open descriptors to the hard limit. Meant for start-up: a scan holds folders, sorted
 * runs and candidate files open, and shares out what the limit leaves free among them. The limit it had before
 * is kept for the programs it starts (RestoreStartingDescriptorLimit).
 */
void RaiseDescriptorLimit();

/**
 * Sets the soft limit on open descriptors back to what it was before RaiseDescriptorLimit raised it (nothing when
 * it was not raised). Meant for a child process between fork and exec, so that a program the user starts gets the
 * limit it would have had: some programs size tables by it or close every descriptor below it. One system call;
 * nothing that allocates or locks.
 */
void RestoreStartingDescriptorLimit();

/** Descriptor numbers below the soft limit that no descriptor holds now: how many more the process can open. */
size_t FreeDescriptorSlots();

/** True for an errno that says no descriptor is left to the process (EMFILE) or to the system (ENFILE). */
bool IsOutOfDescriptors(int error);

/**
 * True for an errno that says the process or the system ran out of what every file needs, not that one file is
 * unlike the others: descriptors (IsOutOfDescriptors) or memory (ENOMEM).
 */
bool IsOutOfResources(int error);

/** What stands at a path that is not a regular file, in the user's words: "文件夹", "命名管道", "设备"... */
std::string FileKindText(mode_t mode);

/**
 * The reason text for an error of OpenRegularFileForReading or a later read, in the user's words: for a
 * file that is not regular (EINVAL) "不是普通文件", with what stands there when its `mode` is given; else
 * the system's text for the error.
 */
std::string RegularFileErrorText(int error, mode_t mode = 0);

/** Closes a descriptor when it goes out of scope, or earlier when asked. */
class CFdCloser {
 public:
  explicit CFdCloser(int fd) : m_fd(fd) {}
  ~CFdCloser();
  CFdCloser(const CFdCloser&) = delete;
  CFdCloser& operator=(const CFdCloser&) = delete;

  /** The descriptor; -1 when none was opened or it is closed. */
  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  /** Closes the descriptor now; answers 0 or the errno of the close (a file's last write error shows here). */
  int Close();

 private:
  int m_fd;
};
