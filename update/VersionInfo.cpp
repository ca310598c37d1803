// The version file of the update check: latest version and the two links.
#include "update/VersionInfo.h"

#include "update/XmlDocument.h"

bool CVersionInfo::Read(std::string_view text) {
  CXmlDocument doc;
  doc.SetDoc(text);
  const int root = doc.FindNextElem(0, 0, "VersionInfo");
  if (root == 0) return false;
  doc.SetParentPos(root);
  if (doc.FindElem("CurrentVersion")) m_strCurrentVersion = doc.GetData();
  if (doc.FindElem("DownloadLink")) m_strDownloadLink = doc.GetData();
  if (doc.FindElem("WhatsNewLink")) m_strWhatsNewLink = doc.GetData();
  return !m_strCurrentVersion.empty() && !m_strDownloadLink.empty() && !m_strWhatsNewLink.empty();
}
