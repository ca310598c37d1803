// What every writer of a file the user keeps (report, statistics CSV, project, INI file, chart picture, ZIP
// archive) must do with its target: refuse what is not a regular file without opening it, and give the file it
// writes the mode and owner that any careful rewrite gives.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

/**
 * Writes a kept file at `path` through one of the program's writers, called as the program calls it. Answers
 * false, with the text the user would be shown in `error`, when the writer reported a failure.
 */
using KeptFileWriter = std::function<bool(const std::string& path, std::string& error)>;

/** Sets the process's umask while it lives and puts the earlier one back. */
class CUmaskScope {
 public:
  explicit CUmaskScope(mode_t mask);
  ~CUmaskScope();
  CUmaskScope(const CUmaskScope&) = delete;
  CUmaskScope& operator=(const CUmaskScope&) = delete;

 private:
  mode_t m_old;
};

/**
 * Offers the writer a FIFO, a socket, a folder, a link to a FIFO and, as the super-user, a device node, each
 * named `name` in a folder of its own. Each write must fail with a message that says what is there (and names
 * the path), leave the target as it was, put nothing into it and leave nothing else in the folder. The FIFO
 * has a reader held open without blocking, so that a writer that opened it would neither hang the test nor
 * go unseen.
 */
void ExpectNonRegularTargetsRefused(const KeptFileWriter& write, const std::string& name);

/**
 * Offers the writer symbolic links named `name`, and paths through links that stand for the file's folder. The
 * user's own link to the user's own file, a link to that link, and the user's own links for the folder are followed:
 * the file they lead to is replaced with its mode kept, and the links stay as they were. A link to nothing and a link
 * to itself are refused with a message about the link, and stay links. As the super-user also links in a sticky
 * folder that everyone may write, for the file and for its folder: one that user 65534 planted there (also reached
 * through a link of the user's own) is refused with a message that names it, and the file it leads to left as it
 * was, whereas the user's own link there and one of the folder's owner are followed. Nothing but the written file
 * changes in any folder.
 */
void ExpectLinksFollowedOnlyWhereAllowed(const KeptFileWriter& write, const std::string& name);

/**
 * A new file under the umasks 077, 027, 022 and 002 gets 0600, 0640, 0644 and 0664; a replaced file keeps its
 * mode whatever the umask (0640 under 022, 0604 under 077, a read-only 0444).
 */
void ExpectModesOfNewAndReplacedFiles(const KeptFileWriter& write, const std::string& name);

/**
 * A replaced file that belongs to user and group 65534 still belongs to them, with its mode. Only the
 * super-user can give a file away: call it only as the super-user.
 */
void ExpectReplacedFileKeepsItsOwner(const KeptFileWriter& write, const std::string& name);

/**
 * Writes a new file and over an earlier one while the file-size limit lets only a few bytes be written, as on a
 * full disk: each write must fail with a message, leave the earlier file whole (and make no file where there was
 * none) and leave no temporary file in the folder.
 */
void ExpectFailedWritesLeaveNothingBehind(const KeptFileWriter& write, const std::string& name);

/** One descriptor of this process open on a file. */
struct SOpenDescriptor {
  std::string path;
  bool closedOnExec = false;  ///< false: a program this process starts inherits it
};

/** This process's descriptors open on files in `folder`. */
std::vector<SOpenDescriptor> DescriptorsOpenIn(const std::string& folder);
