// The protection warnings and the protected file-name masks of protect.ini.
#include "settings/ProtectionSettings.h"

#include "engine/IniSectionLines.h"
#include "engine/WildcardMatch.h"
#include "platform/DataFile.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {
constexpr const char* kMaskSection = "ProtectFilenameMasks";
constexpr const char* kIniName = "protect.ini";

std::vector<std::string> NonEmptyMasks(const std::vector<std::string>& masks) {
  std::vector<std::string> kept;
  for (const std::string& mask : masks)
    if (mask.find_first_not_of(" \t") != std::string::npos) kept.push_back(mask);
  return kept;
}

}  // namespace

CProtectionSettings& CProtectionSettings::GetInstance() {
  static CProtectionSettings instance;
  return instance;
}

CProtectionSettings::CProtectionSettings() {
  ReadMasks();
  Track();
}

void CProtectionSettings::Load() {
  for (auto* value : {&m_warnFileDeletion, &m_warnMoveDeleteReadonlyFiles, &m_warnMoveDeleteProgSystemFiles})
    value->Reload();
}

bool CProtectionSettings::MatchesAnyMask(std::string_view fileName) const {
  for (const std::string& mask : m_masks)
    if (!mask.empty() && WildcardMatchNoCase(mask, fileName) == 0) return true;
  return false;
}

std::string CProtectionSettings::GetIniPath() { return CFileUtil::GetUserDataFilePath(kIniName); }

bool CProtectionSettings::ReadMasks() {
  m_lastError.clear();
  // When the user's copy cannot be read or made, the program's own masks still protect.
  const SDataFileText read = CDataFile::OfUserDataFolder(kIniName).Read();
  if (!read.read) {
    m_lastError = "无法读取受保护的文件掩码：" + read.error;
    return false;
  }
  m_masks.clear();
  for (const std::string& line : ReadRawSectionLines(read.text, kMaskSection))
    m_masks.emplace_back(ValueOfSectionLine(line));
  m_masksFromFile = !read.missing;
  m_programMasks.reset();
  if (read.programCopy) m_programMasks = NonEmptyMasks(m_masks);
  return true;
}

bool CProtectionSettings::WriteMasks() {
  m_lastError.clear();
  std::vector<CIniDocument::KeyValue> keys;
  for (size_t i = 0; i < m_masks.size(); ++i) {
    const std::string& mask = m_masks[i];
    if (mask.find_first_of("\r\n") != std::string::npos) {
      m_lastError = "受保护的文件掩码不能含有换行符。";
      return false;
    }
    if (mask.find_first_not_of(" \t") != std::string::npos) keys.emplace_back("Mask" + std::to_string(i), mask);
  }
  // No file gave the list and it holds no mask: there is nothing to keep. A file written now would hold the
  // section alone and keep the program's own masks from seeding it for good (a build or installation that
  // lacked protect.ini when this run started).
  if (keys.empty() && !m_masksFromFile) return true;
  // The program's own masks, read in place of a user's copy that cannot be used and left as they were: nothing of
  // the user's is there to keep.
  if (m_programMasks && NonEmptyMasks(m_masks) == *m_programMasks) return true;
  std::string error;
  const std::string path = CDataFile::OfUserDataFolder(kIniName).PathToWrite(error);
  if (path.empty()) {
    m_lastError = error;
    return false;
  }
  CIniDocument doc;
  doc.ReplaceSection(kMaskSection, keys);
  CIniFile file(path);
  if (!file.Save(doc, true)) {
    m_lastError = "无法写入受保护的文件掩码：" + file.LastError();
    return false;
  }
  m_masksFromFile = true;
  m_programMasks.reset();
  return true;
}
