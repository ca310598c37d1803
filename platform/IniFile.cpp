/*
 * Parses INI text into lines held in memory, lets callers read and change keys, and writes the
 * text back out. Parse sorts each line into the preamble or the most recent section. Comments,
 * blank lines and unrecognised lines are kept as raw text, so Serialize writes them back where
 * they were. Lookups match section and key names with EqualsNoCase and take the first match.
 * CIniFile reads the whole file at its path into a document and saves through WriteFileAtomically,
 * clearing m_lastError before each call.
 */
#include "platform/IniFile.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

void CIniDocument::Parse(std::string_view text) {
  text = WithoutByteOrderMark(text);
  m_preamble.clear();
  m_sections.clear();
  std::vector<Line>* target = &m_preamble;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = end + 1;
    if (pos > text.size() && raw.empty()) break;

    const std::string_view line = Trim(raw, kWhiteSpace);
    // A header needs only a leading "[" and some "]", and any text after the "]" is dropped on
    // rewrite: "[ Main ] x" becomes the section "Main".
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      m_sections.push_back({std::string(Trim(line.substr(1, line.find(']') - 1), kWhiteSpace)), {}});
      target = &m_sections.back().lines;
      continue;
    }
    const size_t eq = line.find('=');
    // A line starting with ";" stays a comment even if it holds "=". Key lines keep only the
    // trimmed key and value, so "a = b" is written back as "a=b".
    if (!line.empty() && line.front() != ';' && eq != std::string_view::npos) {
      target->push_back({true, std::string(Trim(line.substr(0, eq), kWhiteSpace)),
                         std::string(Trim(line.substr(eq + 1), kWhiteSpace))});
    } else {
      target->push_back({false, {}, std::string(raw)});
    }
  }
}

std::string CIniDocument::Serialize() const {
  std::string out;
  const auto put = [&out](const Line& line) {
    if (line.isKey)
      out.append(line.key).append("=").append(line.value);
    else
      out.append(line.value);
    out.push_back('\n');
  };
  std::for_each(m_preamble.begin(), m_preamble.end(), put);
  for (const Section& section : m_sections) {
    out.append("[").append(section.name).append("]\n");
    std::for_each(section.lines.begin(), section.lines.end(), put);
  }
  return out;
}

const CIniDocument::Section* CIniDocument::Find(std::string_view section) const {
  // Duplicate section names can be found only at their first occurrence, but Serialize still
  // writes every one of them.
  for (const Section& s : m_sections)
    if (EqualsNoCase(s.name, section)) return &s;
  return nullptr;
}

CIniDocument::Section& CIniDocument::FindOrAdd(std::string_view section) {
  for (Section& s : m_sections)
    if (EqualsNoCase(s.name, section)) return s;
  // The new section goes at the end, with its name exactly as given.
  m_sections.push_back({std::string(section), {}});
  return m_sections.back();
}

std::optional<std::string> CIniDocument::Value(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  for (const Line& line : s->lines)
    if (line.isKey && EqualsNoCase(line.key, key)) return line.value;
  return std::nullopt;
}

void CIniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = FindOrAdd(section);
  for (Line& line : s.lines) {
    if (line.isKey && EqualsNoCase(line.key, key)) {
      line.value = std::string(Trim(value, kWhiteSpace));
      return;
    }
  }
  // New keys go after the last key, before any trailing blank lines.
  auto insertAt = s.lines.end();
  // Only blank lines that are not keys are skipped, so the new key lands after a trailing comment.
  // For the lines a=1, ";x", "", "" it goes in third place.
  while (insertAt != s.lines.begin() && !(insertAt - 1)->isKey && Trim((insertAt - 1)->value, kWhiteSpace).empty())
    --insertAt;
  s.lines.insert(insertAt, Line{true, std::string(Trim(key, kWhiteSpace)), std::string(Trim(value, kWhiteSpace))});
}

void CIniDocument::ReplaceSection(std::string_view section, const std::vector<KeyValue>& keys) {
  Section& s = FindOrAdd(section);
  // Comments and blank lines in the section are dropped as well. Duplicate keys in `keys` are
  // kept.
  s.lines.clear();
  s.lines.reserve(keys.size());
  for (const KeyValue& kv : keys)
    s.lines.push_back({true, std::string(Trim(kv.first, kWhiteSpace)), std::string(Trim(kv.second, kWhiteSpace))});
}

std::vector<CIniDocument::KeyValue> CIniDocument::SectionKeys(std::string_view section) const {
  std::vector<KeyValue> keys;
  if (const Section* s = Find(section)) {
    for (const Line& line : s->lines)
      if (line.isKey) keys.emplace_back(line.key, line.value);
  }
  return keys;
}

bool CIniDocument::HasSection(std::string_view section) const { return Find(section) != nullptr; }

bool CIniFile::Load(CIniDocument& doc) {
  std::string text;
  bool missing = false;
  m_lastError.clear();
  // Both failure paths empty `doc`. A missing file counts as success and clears the reported
  // error; any other failure keeps ReadWholeFile's message and answers false.
  if (!ReadWholeFile(m_path, text, &m_lastError, &missing)) {
    doc.Parse({});
    if (missing) {
      m_lastError.clear();
      return true;
    }
    return false;
  }
  doc.Parse(text);
  return true;
}

bool CIniFile::Save(const CIniDocument& doc, bool keepBackup) {
  m_lastError.clear();
  return WriteFileAtomically(m_path, doc.Serialize(), keepBackup ? BackupMode::KeepAsBak : BackupMode::None,
                             &m_lastError);
}
