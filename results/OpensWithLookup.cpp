// The desktop's default program for a file, as GIO finds it.
#include "results/OpensWithLookup.h"

#include <QMimeDatabase>

#include "platform/Gio.h"

// A function-local static, built on the first call and shared by every caller.
COpensWithLookup& COpensWithLookup::GetInstance() {
  static COpensWithLookup instance;
  return instance;
}

std::string COpensWithLookup::ProgramForFile(const std::string& path) {
  // MatchExtension types the file by its name alone; an invalid or default type returns empty
  // without asking GIO.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return {};
  return ProgramForMimeType(type.name().toStdString());
}

std::string COpensWithLookup::ProgramForMimeType(const std::string& mimeType) {
  // The lock is held across the GIO query, and empty answers are cached too, so each type is asked
  // once.
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto cached = m_cache.find(mimeType);
  if (cached != m_cache.end()) return cached->second;
  std::string program = CGio::DefaultApplicationName(mimeType);
  m_cache.emplace(mimeType, program);
  return program;
}
