// The version file of the update check: latest version and the two links.
#pragma once

#include <string>
#include <string_view>

/** The three values of a version file; all must be non-empty for a valid file. */
class CVersionInfo {
 public:
  std::string m_strCurrentVersion;
  std::string m_strDownloadLink;
  std::string m_strWhatsNewLink;

  /** Reads `VersionInfo` and its children `CurrentVersion`, `DownloadLink` and `WhatsNewLink` (in
   *  document order); true when all three hold text. Values read before a failure are kept. */
  bool Read(std::string_view text);
};
