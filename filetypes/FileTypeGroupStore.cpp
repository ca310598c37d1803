// The file-type groups file: whole-section reading and atomic saving with a backup.
#include "filetypes/FileTypeGroupStore.h"

#include <utility>

#include "platform/AsciiText.h"
#include "platform/IniFile.h"

namespace {

// True when a carriage return or a line feed occurs anywhere in the text.
bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

CDataFile CFileTypeGroupStore::DefaultFile() { return CDataFile::OfUserDataFolder("filetypes.ini"); }

CFileTypeGroupStore::CFileTypeGroupStore(CDataFile file) : m_file(std::move(file)) {}

bool CFileTypeGroupStore::Load(std::vector<SFileTypeGroup>& groups) {
  groups.clear();
  m_lastError.clear();
  const SDataFileText read = m_file.Read();
  if (!read.read) {
    // The output vector has already been cleared, so a failed read always leaves no groups.
    m_lastError = read.error;
    return false;
  }
  CIniDocument doc;
  doc.Parse(read.text);
  for (const auto& [key, value] : doc.SectionKeys(kSection)) {
    SFileTypeGroup group{std::string(Trim(key)), std::string(Trim(value))};
    // Pairs that are empty on either side after trimming are dropped, e.g. a line "Docs =" or " =
    // *.txt".
    if (!group.name.empty() && !group.masks.empty()) groups.push_back(std::move(group));
  }
  return true;
}

bool CFileTypeGroupStore::Save(const std::vector<SFileTypeGroup>& groups) {
  m_lastError.clear();
  std::vector<CIniDocument::KeyValue> keys;
  for (const SFileTypeGroup& group : groups) {
    const std::string name(Trim(group.name));
    const std::string masks(Trim(group.masks));
    // Groups that would not read back intact are skipped rather than making the save fail.
    if (!IsStorableName(name) || !IsStorableMasks(masks)) continue;
    bool merged = false;
    for (auto& [key, value] : keys) {
      // A name repeated with different case, e.g. "Docs" then "docs", keeps the first spelling and
      // position but takes the later masks.
      if (EqualsNoCase(key, name)) {
        value = masks;
        merged = true;
        break;
      }
    }
    if (!merged) keys.emplace_back(name, masks);
  }
  const std::string path = m_file.PathToWrite(m_lastError);
  // PathToWrite has already put the reason into m_lastError when it returns an empty path.
  if (path.empty()) return false;
  CIniDocument doc;
  // The document is new, so it holds only this section and the keys gathered above.
  doc.ReplaceSection(kSection, keys);
  CIniFile file(path);
  if (!file.Save(doc, true)) {
    // This fallback message is used when the writer reports no reason of its own.
    m_lastError = file.LastError().empty() ? path + ": 文件没有写出" : file.LastError();
    return false;
  }
  return true;
}

bool CFileTypeGroupStore::IsStorableName(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && !HoldsLineEnd(name) && name.front() != ';' &&
         name.front() != '[';
}

bool CFileTypeGroupStore::IsStorableMasks(std::string_view masks) { return !masks.empty() && !HoldsLineEnd(masks); }
