// The shared list of small file icons and the index of a file's or an extension's icon in it.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

/** What one icon look-up answers: a key that equal icons share, and the icon. */
struct IconLookupResult {
  QString key;
  QIcon icon;
  /** False when the icon belongs to the entry rather than to its extension (a folder named "photos.2019"). */
  bool followsExtension = true;
};

/**
 * Icons for the views, one list shared by every view, looked up once per extension. Equal icons
 * (the same key) share one index, so the list grows with the kinds of files, not their number.
 * GUI thread only.
 */
class CSystemImageList {
 public:
  /** Looks up the icon of a path (`byPath`) or of an extension given with its dot. */
  using IconSource = std::function<IconLookupResult(const std::string& pathOrExtension, bool byPath)>;

  /** The process-wide list on the desktop's icons. */
  static CSystemImageList& GetInstance();
  /** A list that asks `source` for icons. */
  explicit CSystemImageList(IconSource source);

  /**
   * The index of the icon of a file or folder. With `useCache` an extension looked up before is
   * answered from the cache. The answer is cached by extension, except for a path without one, for
   * program files (".exe"), which keep their own icons, and for folders, whose icon is not their extension's.
   */
  int GetIconIndex(const std::string& path, bool useCache);
  /** The index of the icon of files with extension `ext` (with its dot), cached; -1 for null. */
  int GetIconIndexByExt(const char* ext);
  /** The icon at `index`; a null icon for an index outside the list. */
  QIcon GetIcon(int index) const;
  /** The number of icons in the list. */
  int GetImageCount() const { return static_cast<int>(m_icons.size()); }

  /** The desktop's icons: the icon theme by MIME type, else the style's built-in file and folder icons. */
  static IconSource DesktopIconSource();

 private:
  int AddIcon(const IconLookupResult& result);

  IconSource m_source;
  std::map<std::string, int> m_cache;
  std::vector<QIcon> m_icons;
  std::map<QString, int> m_indexByKey;
};
