// A list of texts kept as the numbered values of one settings section.
#include "platform/PreferenceList.h"

CPreferenceList::CPreferenceList(std::string section, std::string prefix, int first, size_t capacity)
    : CPreferenceBase(std::move(section)), m_prefix(std::move(prefix)), m_first(first), m_capacity(capacity) {
  Reload();
  Track();
}

std::string CPreferenceList::ValueName(size_t index) const {
  // With prefix "File" and first 1, index 2 names "File3".
  return m_prefix + std::to_string(m_first + static_cast<int>(index));
}

void CPreferenceList::Reload() {
  m_values.clear();
  for (size_t i = 0; i < m_capacity; ++i) {
    std::string value = ReadText(ValueName(i), std::string());
    // Empty values are skipped, so a gap closes up: values stored at numbers 1 and 3 become list
    // entries 0 and 1.
    if (!value.empty()) m_values.push_back(std::move(value));
  }
}

bool CPreferenceList::Set(std::vector<std::string> values) {
  m_values = std::move(values);
  bool written = ClearSection();
  // WriteText comes before && so each value is still written after an earlier failure, and the
  // result stays false once any step failed.
  for (size_t i = 0; i < m_values.size(); ++i) written = WriteText(ValueName(i), m_values[i]) && written;
  return written;
}
