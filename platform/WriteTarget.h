// The target of a file that the program writes and the user keeps, and the temporary file beside it that
// takes its place: what may be replaced, and what the new file takes over from the old one.
#pragma once

#include <sys/stat.h>

#include <string>

/** What stands at the path a file is about to be written to, looked at without opening it. */
struct CWriteTarget {
  /** The file to write: the path as the walk found it, without the symbolic links on the way (the links stay). When a
   *  link is refused, that link. */
  std::string path;
  /** True when a regular file is there; `existing` then holds its status. */
  bool exists = false;
  struct stat existing {};
  /** 0 when a file may be written there; else why not: EISDIR for a folder, EINVAL for a FIFO, socket or device,
   *  EACCES for a link that may not be followed, ENOENT for a link to nothing, ELOOP for links without end, or
   *  the system's error for a link whose file cannot be looked at. */
  int error = 0;
  /** The refusal in the user's words (which kind of thing is there), empty when `error` is 0. */
  std::string reason;
};

/**
 * Looks at `path` before a file the user keeps is written there. A missing path, or a regular file (also
 * through symbolic links), may take the file. A folder, FIFO, socket or device is refused: nothing is
 * ever opened, so a FIFO without a reader cannot hold the caller, and the file is never renamed over it.
 * A path that cannot be looked at (a missing folder on the way) counts as missing: creating the file
 * there then fails with the system's reason.
 *
 * The path is walked name by name, and every symbolic link on it is looked at before it is followed: a link that
 * stands for one of the target's folders as well as one that stands for the file (a link to a link too). Each is
 * followed only where the system's protection of shared folders would follow it, whether or not that protection is
 * switched on: a link in a folder that everyone may write and that has the sticky bit (such as /tmp) is followed only
 * when it belongs to this process's user or to the folder's owner. Any other such link is refused, naming the link,
 * as is a link for the file that leads to nothing, more links than the system follows for one path (40, those of the
 * folders included), and a link whose file cannot be looked at: a link is never replaced by the file, nor a file
 * written where another user aimed a link. The file is then written to the path without links that the walk found.
 */
CWriteTarget CheckWriteTarget(const std::string& path);

/**
 * Creates the temporary file that is renamed over `target.path` once complete: in the same folder, new (never
 * an existing file), open for writing and closed on exec, named `prefix`, the target's name, ".", the writer's
 * process id, "-", six random letters or digits and `suffix`. The target's name is shortened (on a character
 * boundary) where the whole would pass the longest name the folder holds, so any target gets a temporary file.
 * Before it is made, the temporary files of earlier writers of the same target and kind (the same prefix,
 * shortened name and suffix) whose process is gone are removed: only regular files of this process's user with
 * exactly that pattern, so a write that was killed leaves nothing behind for longer than the next write.
 *
 * When the target exists, the temporary file takes over its owner and group where the system lets the writer
 * give them (else it keeps the group where it can, and belongs to the writer as any rewrite would) and its mode,
 * before a byte is written. A new file gets the mode every new file of the process gets: 0666 less the umask (or
 * what a default ACL of the folder says), applied by the system as it creates the file, so that no thread ever
 * has to change the process-wide umask to read it. Answers the descriptor and sets `tempPath`, or answers -1 with
 * errno set (and no file left behind).
 */
int CreateTempBeside(const CWriteTarget& target, const std::string& prefix, const std::string& suffix,
                     std::string& tempPath);
