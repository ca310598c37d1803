// A text that costs one pointer when empty or eight bytes long, and one small allocation otherwise.
#include "engine/CompactString.h"

#include <cstring>

CCompactString& CCompactString::operator=(const CCompactString& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

CCompactString& CCompactString::operator=(CCompactString&& other) noexcept {
  if (this != &other) {
    // Drops its own text first, then takes the other's bits; the other is left empty, so its
    // destructor frees nothing.
    Free();
    m_bits = other.m_bits;
    other.m_bits = 0;
  }
  return *this;
}

void CCompactString::Free() {
  // Only a pointer owns memory: zero and bytes kept in place free nothing.
  if (m_bits != 0 && !IsInPlace()) delete[] reinterpret_cast<char*>(static_cast<uintptr_t>(m_bits));
  m_bits = 0;
}

void CCompactString::Assign(std::string_view text) {
  uint64_t bits = 0;
  // Eight bytes ending in zero would leave the top byte zero and read as a pointer, so they take
  // the allocated form instead.
  if (text.size() == kInPlace && text.back() != '\0') {
    std::memcpy(&bits, text.data(), kInPlace);
  } else if (!text.empty()) {
    const auto length = static_cast<uint32_t>(text.size());
    char* data = new char[sizeof length + length];
    std::memcpy(data, &length, sizeof length);
    std::memcpy(data + sizeof length, text.data(), length);
    bits = reinterpret_cast<uintptr_t>(data);
  }
  // The new bits are built before the old text is freed, so a view into this object's own text can
  // still be read while it is copied.
  Free();
  m_bits = bits;
}

std::string_view CCompactString::View() const {
  if (m_bits == 0) return {};
  if (IsInPlace()) return {reinterpret_cast<const char*>(&m_bits), kInPlace};
  const char* data = reinterpret_cast<const char*>(static_cast<uintptr_t>(m_bits));
  uint32_t length = 0;
  std::memcpy(&length, data, sizeof length);
  return {data + sizeof length, length};
}
