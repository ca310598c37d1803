// The protection warnings and the protected file-name masks of protect.ini.
#include "settings/ProtectionSettings.h"

#include "engine/IniSectionLines.h"
#include "engine/WildcardMatch.h"
#include "platform/AtomicFile.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {
constexpr const char* kMaskSection = "ProtectFilenameMasks";
constexpr const char* kIniName = "protect.ini";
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
  // Without a per-user data folder the program's own masks still protect; nothing can be saved then.
  std::string path = GetIniPath();
  if (path.empty()) path = CFileUtil::GetAppFilePath(kIniName);
  if (path.empty()) {
    m_lastError = "找不到用户数据文件夹，也找不到程序文件夹，无法读取受保护的文件掩码。";
    return false;
  }
  std::string text;
  std::string error;
  bool missing = false;
  if (!ReadWholeFile(path, text, &error, &missing)) {
    if (!missing) {
      m_lastError = "无法读取受保护的文件掩码：" + error;
      return false;
    }
    text.clear();
  }
  m_masks.clear();
  for (const std::string& line : ReadRawSectionLines(text, kMaskSection))
    m_masks.emplace_back(ValueOfSectionLine(line));
  m_masksFromFile = !missing;
  return true;
}

bool CProtectionSettings::WriteMasks() {
  m_lastError.clear();
  std::string folderError;
  const std::string path = CFileUtil::GetUserDataFilePath(kIniName, &folderError);
  if (path.empty()) {
    m_lastError = "没有用户数据文件夹（找不到用户的主文件夹），无法保存受保护的文件掩码。";
    return false;
  }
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
  if (!folderError.empty()) {
    m_lastError = folderError;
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
  return true;
}
