// The file-type groups file: whole-section reading and atomic saving with a backup.
#include "filetypes/FileTypeGroupStore.h"

#include <utility>

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string CFileTypeGroupStore::DefaultPath() { return CFileUtil::GetUserDataFilePath("filetypes.ini"); }

CFileTypeGroupStore::CFileTypeGroupStore(std::string path) : m_path(std::move(path)) {}

bool CFileTypeGroupStore::Load(std::vector<SFileTypeGroup>& groups) {
  groups.clear();
  m_lastError.clear();
  CIniFile file(m_path);
  CIniDocument doc;
  if (!file.Load(doc)) {
    m_lastError = file.LastError();
    return false;
  }
  for (const auto& [key, value] : doc.SectionKeys(kSection)) {
    SFileTypeGroup group{Trimmed(key), Trimmed(value)};
    if (!group.name.empty() && !group.masks.empty()) groups.push_back(std::move(group));
  }
  return true;
}

bool CFileTypeGroupStore::Save(const std::vector<SFileTypeGroup>& groups) {
  m_lastError.clear();
  std::vector<CIniDocument::KeyValue> keys;
  for (const SFileTypeGroup& group : groups) {
    const std::string name = Trimmed(group.name);
    const std::string masks = Trimmed(group.masks);
    if (!IsStorableName(name) || !IsStorableMasks(masks)) continue;
    bool merged = false;
    for (auto& [key, value] : keys) {
      if (EqualsNoCase(key, name)) {
        value = masks;
        merged = true;
        break;
      }
    }
    if (!merged) keys.emplace_back(name, masks);
  }
  CIniDocument doc;
  doc.ReplaceSection(kSection, keys);
  CIniFile file(m_path);
  if (!file.Save(doc, true)) {
    m_lastError = file.LastError().empty() ? m_path + ": 文件没有写出" : file.LastError();
    return false;
  }
  return true;
}

bool CFileTypeGroupStore::IsStorableName(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && !HoldsLineEnd(name) && name.front() != ';' &&
         name.front() != '[';
}

bool CFileTypeGroupStore::IsStorableMasks(std::string_view masks) { return !masks.empty() && !HoldsLineEnd(masks); }
