// Small file icons by extension for the results report, cached.
#include "results/FileIconCache.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

QIcon CFileIconCache::IconForExtension(const std::string& extension) {
  const auto found = m_icons.find(extension);
  // Each extension is resolved only once; every later call answers the cached icon.
  if (found != m_icons.end()) return found->second;
  if (m_fallback.isNull()) m_fallback = QFileIconProvider().icon(QFileIconProvider::File);
  // Prefixing "x" builds a file name that the MIME database matches by extension alone, without
  // reading any file. The theme's specific icon is tried first, then its generic one, then the
  // plain file icon.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), m_fallback));
  return m_icons.emplace(extension, icon).first->second;
}
