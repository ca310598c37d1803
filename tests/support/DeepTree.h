// Folder trees deeper than the system's path limit, made and read through descriptors.
#pragma once

#include <cstddef>
#include <string>

/**
 * Makes folders below `root`, each named by 200 "d", until the path is longer than `minLength`, and
 * answers the deepest folder's path. The folders are made one by one through descriptors, as a path that
 * long cannot be made by name.
 */
std::string MakeDeepFolder(const std::string& root, size_t minLength);

/**
 * Makes a chain of `levels` folders below `root`, each named `name` and holding the next, and answers the
 * deepest folder's path (of any length: the folders are made through descriptors).
 */
std::string MakeFolderChain(const std::string& root, size_t levels, const std::string& name = "d");

/**
 * Where a test makes tens of thousands of folders: the memory file system /dev/shm where the system has one,
 * for removing as many folders from a disk can take many seconds; elsewhere the temporary folder. It lies in
 * a system tree: a walk there is told to enter system folders.
 */
std::string FolderForManyFolders();

/** Writes a new file `name` holding `text` in the folder at `folderPath`, however long that path is. */
void WriteFileAt(const std::string& folderPath, const std::string& name, const std::string& text);

/** True when a file or folder exists at `path`, however long the path is (a link is not followed). */
bool ExistsAt(const std::string& path);

/** The whole content of the file at `path`, however long the path is; empty when it cannot be read. */
std::string ReadFileAt(const std::string& path);
