// The desktop's trash and default programs, through GIO, loaded the first time one is asked for (its headers
// come first: they clash with Qt's keywords).
#include <gio/gio.h>

#include "platform/Gio.h"

#include <QLibrary>
#include <QString>

namespace {

/** The functions of GIO (and of the GLib libraries it brings) that the program calls. */
struct GioFunctions {
  decltype(&g_file_new_for_path) fileNewForPath = nullptr;
  decltype(&g_file_trash) fileTrash = nullptr;
  decltype(&g_app_info_get_default_for_type) defaultAppForType = nullptr;
  decltype(&g_app_info_get_display_name) appDisplayName = nullptr;
  decltype(&g_app_info_get_id) appId = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  std::string loadError;  ///< why GIO could not be loaded; empty when every function was found
};

template <typename Function>
void Resolve(QLibrary& library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(library.resolve(name));
  if (function == nullptr && error.empty()) error = library.errorString().toStdString();
}

GioFunctions Load() {
  GioFunctions gio;
  // Never unloaded: GIO keeps types and threads of its own until the process ends.
  QLibrary library(QStringLiteral("gio-2.0"), 0);
  if (!library.load()) {
    gio.loadError = library.errorString().toStdString();
    return gio;
  }
  Resolve(library, "g_file_new_for_path", gio.fileNewForPath, gio.loadError);
  Resolve(library, "g_file_trash", gio.fileTrash, gio.loadError);
  Resolve(library, "g_app_info_get_default_for_type", gio.defaultAppForType, gio.loadError);
  Resolve(library, "g_app_info_get_display_name", gio.appDisplayName, gio.loadError);
  Resolve(library, "g_app_info_get_id", gio.appId, gio.loadError);
  Resolve(library, "g_object_unref", gio.objectUnref, gio.loadError);
  Resolve(library, "g_error_free", gio.errorFree, gio.loadError);
  return gio;
}

const GioFunctions& Gio() {
  static const GioFunctions functions = Load();
  return functions;
}

}  // namespace

bool CGio::TrashFile(const std::string& path, std::string& error) {
  const GioFunctions& gio = Gio();
  if (!gio.loadError.empty()) {
    error = "无法载入 GIO：" + gio.loadError;
    return false;
  }
  GFile* file = gio.fileNewForPath(path.c_str());
  GError* gerror = nullptr;
  const gboolean trashed = gio.fileTrash(file, nullptr, &gerror);
  if (!trashed) error = gerror != nullptr ? gerror->message : "无法移到回收站";
  if (gerror != nullptr) gio.errorFree(gerror);
  gio.objectUnref(file);
  return trashed != FALSE;
}

std::string CGio::DefaultApplicationName(const std::string& mimeType) {
  const GioFunctions& gio = Gio();
  if (!gio.loadError.empty()) return {};
  GAppInfo* application = gio.defaultAppForType(mimeType.c_str(), FALSE);
  if (application == nullptr) return {};
  const char* name = gio.appDisplayName(application);
  if (name == nullptr || *name == '\0') name = gio.appId(application);
  std::string result = name != nullptr ? name : "";
  gio.objectUnref(application);
  return result;
}
