// Zipping the marked files into one archive through the ZIP dialog.
#pragma once

#include "fileops/MarkedFilesAction.h"

/**
 * Runs the ZIP dialog on the marked files. Always starts (answers true); a cancelled run gives started 0
 * and aborted 1. A run whose archive could not be written, or in which files were not zipped or not
 * deleted, gives a result code above 0 and lists them.
 */
class CZipMarkedAction : public CMarkedFilesAction {
 public:
  /** `replaceExisting`: the user agreed to replace a file already at the ZIP path. */
  explicit CZipMarkedAction(bool deleteSources, bool replaceExisting = false)
      : m_deleteSources(deleteSources), m_replaceExisting(replaceExisting) {}
  bool Execute(const std::vector<CMarkedFile>& files, const std::string& target) override;

 private:
  bool m_deleteSources;
  bool m_replaceExisting;
};
