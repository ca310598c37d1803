// A text that costs one pointer when empty and one small allocation otherwise.
#include "engine/CompactString.h"

#include <cstring>

CCompactString& CCompactString::operator=(const CCompactString& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

CCompactString& CCompactString::operator=(CCompactString&& other) noexcept {
  if (this != &other) {
    delete[] m_data;
    m_data = other.m_data;
    other.m_data = nullptr;
  }
  return *this;
}

void CCompactString::Assign(std::string_view text) {
  char* data = nullptr;
  if (!text.empty()) {
    const auto length = static_cast<uint32_t>(text.size());
    data = new char[sizeof length + length];
    std::memcpy(data, &length, sizeof length);
    std::memcpy(data + sizeof length, text.data(), length);
  }
  delete[] m_data;
  m_data = data;
}

std::string_view CCompactString::View() const {
  if (m_data == nullptr) return {};
  uint32_t length = 0;
  std::memcpy(&length, m_data, sizeof length);
  return {m_data + sizeof length, length};
}
