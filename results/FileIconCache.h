// Small file icons by extension for the results report, cached.
#pragma once

#include <QIcon>
#include <string>
#include <unordered_map>

/** Looks up the desktop's icon of a file extension once and keeps it (GUI thread only). */
class CFileIconCache {
 public:
  /** The icon of an extension with its dot ("" for files without one); a generic file icon when none is known. */
  QIcon IconForExtension(const std::string& extension);

 private:
  std::unordered_map<std::string, QIcon> m_icons;
  QIcon m_fallback;
};
