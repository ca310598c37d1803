// Moving the marked files into a folder.
#include "fileops/MoveMarkedAction.h"

#include <sys/stat.h>

bool CMoveMarkedAction::Execute(const std::vector<CMarkedFile>& files, const std::string& target) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder; a missing path and a plain file
  // both get the refusal text.
  if (::stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    m_refusal = "目标不是文件夹，请提供有效文件夹路径。";
    return false;
  }
  // An empty list is refused without any text.
  if (files.empty() || !AddSources(files)) return false;
  m_shellOp.AddDestination(target);
  m_shellOp.SetOperation(FO_MOVE, FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO | FOF_RENAMEONCOLLISION);
  return RunShellOp();
}
