// The shared list of small file icons and the index of a file's or an extension's icon in it.
#include "ui/SystemImageList.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/AsciiText.h"
#include "platform/PathParts.h"
#include "platform/PathText.h"

namespace {

// Files with this extension are kept out of the extension cache, so each one is looked up by its
// own path.
bool IsProgramExtension(const std::string& ext) { return EqualsNoCase(ext, ".exe"); }

QIcon ThemeIcon(const QMimeType& type) {
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  return icon;
}

// A folder answers followsExtension false, so a folder named "a.txt" never fills the cache for
// ".txt". An extension on its own is prefixed with "x", so ".txt" becomes "x.txt", a name the
// database can match by extension. A path without an extension is matched through its file info
// instead.
IconLookupResult LookUp(const std::string& pathOrExtension, bool byPath) {
  static QFileIconProvider provider;
  const QMimeDatabase database;
  if (byPath) {
    const QFileInfo info(PathToText(pathOrExtension));
    if (info.isDir())
      return {QStringLiteral("inode/directory"), provider.icon(QAbstractFileIconProvider::Folder), false};
  }
  const QString name = byPath ? PathToText(pathOrExtension)
                              : QStringLiteral("x") + QString::fromStdString(pathOrExtension);
  const bool hasExtension = !CPathParts(pathOrExtension).GetExt().empty();
  const QMimeType type = byPath && !hasExtension ? database.mimeTypeForFile(QFileInfo(name))
                                                 : database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QIcon icon = ThemeIcon(type);
  if (icon.isNull()) icon = provider.icon(QAbstractFileIconProvider::File);
  return {type.name(), icon};
}

}  // namespace

CSystemImageList& CSystemImageList::GetInstance() {
  static CSystemImageList instance(DesktopIconSource());
  return instance;
}

CSystemImageList::CSystemImageList(IconSource source) : m_source(std::move(source)) {}

CSystemImageList::IconSource CSystemImageList::DesktopIconSource() { return LookUp; }

// Icons are shared by key, the MIME type name, and the first icon stored for a key keeps its
// index. For example, in an empty list "a.txt" and then "b.txt", both text/plain, both answer 0.
int CSystemImageList::AddIcon(const IconLookupResult& result) {
  if (const auto it = m_indexByKey.find(result.key); it != m_indexByKey.end()) return it->second;
  const int index = static_cast<int>(m_icons.size());
  m_icons.push_back(result.icon);
  m_indexByKey.emplace(result.key, index);
  return index;
}

// With useCache false the cache is not read, yet a fresh result still replaces its extension's
// entry.
int CSystemImageList::GetIconIndex(const std::string& path, bool useCache) {
  const std::string ext = CPathParts(path).GetExt();
  if (useCache && !ext.empty())
    if (const auto it = m_cache.find(ext); it != m_cache.end()) return it->second;
  const IconLookupResult result = m_source(path, true);
  const int index = AddIcon(result);
  if (!ext.empty() && !IsProgramExtension(ext) && result.followsExtension) m_cache[ext] = index;
  return index;
}

// A null extension answers -1, which GetIcon turns into an empty icon. Entries share one map with
// GetIconIndex, so ".txt" looked up here also serves later paths ending in ".txt".
int CSystemImageList::GetIconIndexByExt(const char* ext) {
  if (!ext) return -1;
  if (const auto it = m_cache.find(ext); it != m_cache.end()) return it->second;
  const int index = AddIcon(m_source(ext, false));
  m_cache[ext] = index;
  return index;
}

QIcon CSystemImageList::GetIcon(int index) const {
  if (index < 0 || index >= GetImageCount()) return QIcon();
  return m_icons[static_cast<size_t>(index)];
}
