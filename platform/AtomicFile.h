// Whole-file writes that never leave a half-written file behind: temporary file, fsync, rename.
#pragma once

#include <string>
#include <string_view>

/** How a rewrite treats the file it replaces. */
enum class BackupMode {
  None,        ///< the old file is simply replaced
  KeepAsBak,   ///< the old file is kept under the same name with the extension ".bak"
};

/**
 * Writes `data` to a temporary file in the target's folder, flushes it to disk and renames it over
 * `path` (CAtomicFileWriter). A symbolic link at `path` is followed where CheckWriteTarget follows it, so the link
 * stays and its target is replaced. A target that is not a regular file (a folder, FIFO, socket or device), or a
 * link that may not be followed or leads to nothing, is refused without being opened. On failure nothing at `path`
 * changes, the temporary file is removed and `error` (when given) holds the file and the reason ("<path>: <reason>"),
 * for a caller to put behind a sentence that says what was being written. A new file gets the mode of any new file
 * under the umask; a replaced file keeps its mode and, where the system allows, its owner; its backup, when kept, keeps
 * them too.
 */
bool WriteFileAtomically(const std::string& path, std::string_view data, BackupMode backup,
                         std::string* error);

/** The backup name of a file: its extension replaced by ".bak" (appended when it has none). */
std::string BackupPathFor(const std::string& path);

/** Reads a whole file. Answers false with the file and the reason ("<path>: <reason>", as above) when
 *  something that cannot be read stands there (a folder or a FIFO among them); a missing file answers
 *  false with `missing` set (when given). */
bool ReadWholeFile(const std::string& path, std::string& data, std::string* error,
                   bool* missing = nullptr);
