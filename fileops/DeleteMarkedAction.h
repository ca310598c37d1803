// Deleting the marked files, to the trash or for good.
#pragma once

#include "fileops/MarkedFilesAction.h"

/**
 * Deletes every marked file: to the trash when the recycle option is set (a file that cannot go there
 * stays where it is and is listed), otherwise for good. Refused when there is no file.
 */
class CDeleteMarkedAction : public CMarkedFilesAction {
 public:
  explicit CDeleteMarkedAction(bool recycle) : m_recycle(recycle) {}
  bool Execute(const std::vector<CMarkedFile>& files, const std::string& target) override;
  /** The flag word of the file operation: 0x210, or 0x250 with the trash. */
  uint16_t FlagWord() const;

 private:
  bool m_recycle;
};
