// Moving a file to the desktop's trash through GIO (its headers come first: they clash with Qt's keywords).
#include <gio/gio.h>

#include "results/TrashBin.h"

bool MoveFileToTrash(const std::string& path, std::string* error) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* gerror = nullptr;
  const gboolean trashed = g_file_trash(file, nullptr, &gerror);
  if (!trashed && error != nullptr) *error = gerror != nullptr ? gerror->message : "无法移到回收站";
  if (gerror != nullptr) g_error_free(gerror);
  g_object_unref(file);
  return trashed != FALSE;
}
