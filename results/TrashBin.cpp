// Moving a file to the desktop's trash through GIO (its headers come first: they clash with Qt's keywords).
#include <gio/gio.h>

#include "results/TrashBin.h"

#include <climits>

bool MoveFileToTrash(const std::string& path, std::string* error) {
  // The desktop's trash takes files by path, and records that path to put them back; a path beyond the
  // system's limit can be neither.
  if (path.size() >= PATH_MAX) {
    if (error != nullptr) *error = "路径超过系统的长度上限，回收站不能接收这个文件";
    return false;
  }
  GFile* file = g_file_new_for_path(path.c_str());
  GError* gerror = nullptr;
  const gboolean trashed = g_file_trash(file, nullptr, &gerror);
  if (!trashed && error != nullptr) *error = gerror != nullptr ? gerror->message : "无法移到回收站";
  if (gerror != nullptr) g_error_free(gerror);
  g_object_unref(file);
  return trashed != FALSE;
}
