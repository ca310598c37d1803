// Renaming one duplicate file in its folder, never over another name, the record following the file.
#pragma once

#include <string>

class CDupFileInfo;

/** What a rename did. */
struct CRenameResult {
  bool renamed = false;     // the file has its new name and the record follows
  int error = 0;            // the Windows error code of a failure, 0 otherwise
  std::string errorText;    // the failure's text
  std::string newPath;      // the new full path when renamed
};

/**
 * Renames the file of the record within its folder, never over an existing name, after checking that it
 * is still the file the scan saw; on success the record takes the new name (mark, group, identity and hash
 * kept). The same name byte for byte does nothing. A name that is empty, "." or "..", holds "/" or is
 * longer than the file system allows fails with the invalid-parameter code.
 */
CRenameResult RenameDupFile(CDupFileInfo& record, const std::string& newName);
