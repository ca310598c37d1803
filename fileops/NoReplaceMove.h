// Moving and renaming files without ever replacing what is already at the target.
#pragma once

#include <string>

#include "fileops/MarkedFile.h"

/** What became of one move. */
struct CMoveResult {
  int error = 0;            // 0 on success, else the errno value behind the failure
  std::string finalPath;    // where the file is now (the source path when it did not move)
  std::string reason;       // a text for the report when the file was left alone

  bool Succeeded() const { return error == 0; }
};

/**
 * Moves `source` to exactly `target` and never replaces an existing target: renameat2 with
 * RENAME_NOREPLACE, else a hard link and unlink, else (across file systems, or where neither works)
 * a copy into a file created with O_EXCL, written, synced, given the source's mode and times and
 * checked for size, after which the source is removed. On any failure the source stays and no
 * partial target is left. Answers 0 or the errno value (EEXIST when the target is taken).
 */
int MoveFileNoReplace(const std::string& source, const std::string& target);

/**
 * The copy half of MoveFileNoReplace: copies `source` into a new file `target` (O_EXCL) with its mode
 * and times, synced and size-checked, then removes the source only when `removeSource`. When `expected`
 * is given, the opened source must match it before and after the copy. Answers 0 or errno.
 */
int CopyFileNoReplace(const std::string& source, const std::string& target, bool removeSource,
                      const CMarkedFile* expected = nullptr);

/**
 * Moves a file that must still be the file the scan saw into `folder`, keeping its name when it is free
 * and otherwise taking the first free "name (n).ext". A file already in that folder stays where it is
 * (success). A changed, missing or non-regular file is left alone and reported.
 */
CMoveResult MoveFileIntoFolder(const CMarkedFile& file, const std::string& folder, bool renameOnCollision = true);

/**
 * Puts a file that must still be the file the scan saw into `folder` under `name`: moved, or copied when
 * `keepSource`. A taken name gets the first free "name (n).ext" when `renameOnCollision`, else the
 * answer is EEXIST. Moving a file onto its own path does nothing (success).
 */
CMoveResult PlaceFile(const CMarkedFile& file, const std::string& folder, const std::string& name, bool keepSource,
                      bool renameOnCollision);

/** The last component of a path. */
std::string FileNameOfPath(const std::string& path);
/** The folder part of a path with its trailing "/" ("/" for a file in the root; empty for a bare name). */
std::string FolderOfPath(const std::string& path);
