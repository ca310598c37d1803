// Puts the HTML report's style sheet beside the report without touching a different one already there.
#pragma once

#include <sys/stat.h>

#include <string>

/** What CopyStyleSheetBeside did. */
enum class StyleSheetCopyResult {
  Copied,         ///< there was no style.css; the template is now there
  AlreadyThere,   ///< the same file or the same bytes are there already
  KeptExisting,   ///< a different style.css is there; it was left as it is
  SourceMissing,  ///< the template cannot be read
  Failed,         ///< the copy could not be written; nothing is left half-written
};

/** The file name the HTML report links to. */
inline constexpr const char* kStyleSheetName = "style.css";

/**
 * Copies the style sheet at `source` to "style.css" in `targetFolder` (given with its trailing "/";
 * empty for the current folder) when no file of that name is there. A file that is there is never
 * replaced, and a copy onto the template itself is recognised and left alone. After a copy (Copied),
 * `created` (when given) holds the status of the file it made, for RemoveStyleSheetCopy.
 */
StyleSheetCopyResult CopyStyleSheetBeside(const std::string& source, const std::string& targetFolder,
                                          struct stat* created = nullptr);

/**
 * Removes the "style.css" in `targetFolder` that a copy made (`created` as CopyStyleSheetBeside gave it),
 * when that very file is still there; a file that has taken its name since is left alone.
 */
void RemoveStyleSheetCopy(const std::string& targetFolder, const struct stat& created);
