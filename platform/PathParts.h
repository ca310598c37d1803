// A path split into drive, folder, file name, extension and, for //server/share paths, server and share.
#pragma once

#include <string>

/**
 * Splits one path the way the C run-time's path splitter does, with "/" as the separator.
 * There are no drive letters here: the drive part is always empty. The extension runs from the
 * last dot of the last component (".bashrc" is an extension with an empty name).
 */
class CPathParts {
 public:
  CPathParts() = default;
  /** Builds the parts of `path` (see Split). */
  explicit CPathParts(const std::string& path) { Split(path); }

  /** Fills the parts from `path`; answers false and changes nothing for an empty path. */
  bool Split(const std::string& path);

  const std::string& GetPath() const { return m_path; }
  /** Always empty on this platform; kept so that callers rebuild paths as drive + dir + name. */
  std::string GetDrive() const { return m_drive; }
  /** The folder with its trailing "/" (empty for a bare name); for //server/share paths the part after the share. */
  std::string GetDir() const { return m_dir; }
  /** The last component without its extension. */
  std::string GetFileName() const { return m_fileName; }
  /** The extension with its leading dot, or empty. */
  std::string GetExt() const { return m_ext; }
  /** Server of a //server/share path; unchanged for other paths. */
  std::string GetServer() const { return m_server; }
  /** Share of a //server/share path; unchanged for other paths. */
  std::string GetShare() const { return m_share; }

 private:
  std::string m_path;
  std::string m_drive;
  std::string m_dir;
  std::string m_fileName;
  std::string m_ext;
  std::string m_server;
  std::string m_share;
};
