// The desktop's default program for a file, as GIO finds it (its headers come first: they clash with Qt's keywords).
#include <gio/gio.h>

#include "results/OpensWithLookup.h"

#include <QMimeDatabase>

namespace {

/** GIO's default application for a MIME type, by its display name; empty when there is none. */
std::string DefaultApplicationName(const std::string& mimeType) {
  GAppInfo* application = g_app_info_get_default_for_type(mimeType.c_str(), FALSE);
  if (application == nullptr) return {};
  const char* name = g_app_info_get_display_name(application);
  if (name == nullptr || *name == '\0') name = g_app_info_get_id(application);
  std::string result = name != nullptr ? name : "";
  g_object_unref(application);
  return result;
}

}  // namespace

COpensWithLookup& COpensWithLookup::GetInstance() {
  static COpensWithLookup instance;
  return instance;
}

std::string COpensWithLookup::ProgramForFile(const std::string& path) {
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return {};
  return ProgramForMimeType(type.name().toStdString());
}

std::string COpensWithLookup::ProgramForMimeType(const std::string& mimeType) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto cached = m_cache.find(mimeType);
  if (cached != m_cache.end()) return cached->second;
  std::string program = DefaultApplicationName(mimeType);
  m_cache.emplace(mimeType, program);
  return program;
}
