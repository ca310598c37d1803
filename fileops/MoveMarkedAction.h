// Moving the marked files into a folder.
#pragma once

#include "fileops/MarkedFilesAction.h"

/**
 * Moves every marked file into the target folder; a name taken there gets "name (n).ext", nothing is
 * replaced. Refused when the target is not a folder or there is no file.
 */
class CMoveMarkedAction : public CMarkedFilesAction {
 public:
  CMoveMarkedAction() = default;
  bool Execute(const std::vector<CMarkedFile>& files, const std::string& target) override;
};
