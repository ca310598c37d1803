/*
 * Splits a path into folder, name and extension using CFileUtil. For paths that start with "//",
 * the folder is then divided into server, share and the folder below the share.
 */
#include "platform/PathParts.h"

#include "platform/FileUtil.h"

bool CPathParts::Split(const std::string& path) {
  if (path.empty()) return false;
  m_path = path;
  m_drive.clear();

  const std::string name = CFileUtil::GetFileNamePart(path);
  m_dir = CFileUtil::GetFolderPart(path);
  const size_t dot = name.rfind('.');
  m_fileName = dot == std::string::npos ? name : name.substr(0, dot);
  m_ext = dot == std::string::npos ? std::string() : name.substr(dot);

  // "//srv/share/dir/f.txt": unc is "srv/share/dir/", serverEnd 3 gives server "srv", shareEnd 9
  // gives share "share", and m_dir becomes "/dir/". Server and share are never cleared for other
  // paths.
  if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
    // m_dir is "//server/share/rest/"; any piece may be missing.
    const std::string unc = m_dir.substr(2);
    const size_t serverEnd = unc.find('/');
    m_server = unc.substr(0, serverEnd);
    if (serverEnd == std::string::npos) {
      m_share.clear();
      m_dir.clear();
    } else {
      const size_t shareEnd = unc.find('/', serverEnd + 1);
      m_share = unc.substr(serverEnd + 1, shareEnd == std::string::npos ? std::string::npos
                                                                         : shareEnd - serverEnd - 1);
      m_dir = shareEnd == std::string::npos ? std::string() : unc.substr(shareEnd);
    }
  }
  return true;
}
