// Moving a file to the desktop's trash through GIO.
#include "fileops/TrashBin.h"

#include <climits>

#include "platform/Gio.h"

bool MoveFileToTrash(const std::string& path, std::string* error) {
  // The desktop's trash takes files by path, and records that path to put them back; a path beyond the
  // system's limit can be neither.
  if (path.size() >= PATH_MAX) {
    if (error != nullptr) *error = "路径超过系统的长度上限，回收站不能接收这个文件";
    return false;
  }
  std::string reason;
  const bool trashed = CGio::TrashFile(path, reason);
  if (!trashed && error != nullptr) *error = reason;
  return trashed;
}
