// Deleting the marked files, to the trash or for good.
#include "fileops/DeleteMarkedAction.h"

uint16_t CDeleteMarkedAction::FlagWord() const {
  uint16_t flags = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION;
  if (m_recycle) flags |= FOF_ALLOWUNDO;
  return flags;
}

bool CDeleteMarkedAction::Execute(const std::vector<CMarkedFile>& files, const std::string&) {
  if (files.empty() || !AddSources(files)) return false;
  m_shellOp.SetOperation(FO_DELETE, FlagWord());
  return RunShellOp();
}
