// Moving a file to the desktop's trash (freedesktop trash, per-mount trash folders included).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fileops/ShellFileOp.h"

/**
 * Moves the file at the raw path to the trash through GIO. Answers true when it went to the trash;
 * otherwise false with the reason in `error`, and the file stays where it is: a file that cannot go to
 * the trash is never deleted instead. A path beyond the system's limit cannot go there.
 */
bool MoveFileToTrash(const std::string& path, std::string* error = nullptr);

/**
 * This user's trash folders that exist, each holding "files" and "info": the home trash where GIO puts
 * files, and the trash folders of mounted volumes (a shared ".Trash" only when it is a real sticky folder).
 */
std::vector<std::string> TrashFolders();

/** The number of items in the trash folders. */
size_t CountTrashItems(const std::vector<std::string>& folders);

/**
 * Deletes every item of the trash folders for good, with its information file, never following a symbolic
 * link out of the trash; answers the items that could not be deleted and why.
 */
std::vector<CFileOpFailure> EmptyTrashFolders(const std::vector<std::string>& folders);
