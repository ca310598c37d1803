// The check that a file about to be moved, deleted, trashed, zipped or renamed is still the file the scan saw.
#pragma once

#include <string>
#include <sys/stat.h>

#include "fileops/MarkedFile.h"

/** What the check found. */
enum class EScannedFileState {
  Unchanged,   // a regular file with the recorded identity, size, last-write time and change stamp
  Missing,     // nothing at the path any more
  NotRegular,  // a folder, a symbolic link or a special file is there now
  Changed,     // another file, or the same file with another size, last-write or change time
  Unreadable,  // the path is not absolute, or it cannot be examined
};

/**
 * Examines the path without following a final symbolic link and compares what is there with what the
 * scan recorded: device and inode (when recorded), size, last-write second and the stamp of the nanoseconds
 * and the change time (when recorded). `current`, when given, receives the stat data of what is there.
 */
EScannedFileState CheckScannedFile(const CMarkedFile& file, struct stat* current = nullptr);

/** True when the stat data of an open file or a path match the recorded identity, size, time and change stamp. */
bool MatchesScannedIdentity(const CMarkedFile& file, const struct stat& st);

/** The text that reports a file left alone because of this state (empty for Unchanged). */
std::string ScannedFileStateText(EScannedFileState state);
