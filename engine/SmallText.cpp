// An owned text in sixteen bytes.
#include "engine/SmallText.h"

#include <cstring>

CSmallText::CSmallText(CSmallText&& other) noexcept {
  // Copying all sixteen bytes takes over any pointer; the source is cleared without freeing, so
  // only this object deletes it.
  std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
  other.Clear();
}

CSmallText& CSmallText::operator=(const CSmallText& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

CSmallText& CSmallText::operator=(CSmallText&& other) noexcept {
  if (this != &other) {
    Free();
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    other.Clear();
  }
  return *this;
}

const char* CSmallText::Data() const {
  if (IsInPlace()) return m_bytes;
  const char* data = nullptr;
  std::memcpy(&data, m_bytes, sizeof data);
  return data;
}

size_t CSmallText::Length() const {
  uint64_t word = 0;
  std::memcpy(&word, m_bytes + sizeof word, sizeof word);
  // The low seven bytes hold the length; the top byte holds kAllocated.
  return static_cast<size_t>(word & ((uint64_t{1} << 56) - 1));
}

void CSmallText::Clear() {
  std::memset(m_bytes, 0, sizeof m_bytes);
  // The last byte holds 15, the room left, so Size answers 0 and the first byte is the terminator.
  m_bytes[kInPlace] = static_cast<char>(kInPlace);
}

void CSmallText::Free() {
  if (!IsInPlace()) delete[] Data();
  Clear();
}

void CSmallText::Assign(std::string_view text) {
  // The new bytes are built apart, so a failing allocation leaves the old text as it was.
  char replacement[sizeof m_bytes] = {};
  if (text.size() <= kInPlace) {
    std::memcpy(replacement, text.data(), text.size());
    // A 3-byte text stores 12 here; a 15-byte text stores 0, which is its terminator.
    replacement[kInPlace] = static_cast<char>(kInPlace - text.size());
  } else {
    char* data = new char[text.size() + 1];
    std::memcpy(data, text.data(), text.size());
    data[text.size()] = '\0';
    // A 20-byte text stores 20 in the low bytes and 0x80 in the top byte.
    const uint64_t word = static_cast<uint64_t>(text.size()) | (uint64_t{kAllocated} << 56);
    std::memcpy(replacement, &data, sizeof data);
    std::memcpy(replacement + sizeof data, &word, sizeof word);
  }
  // The old text goes only now: `text` may view it.
  Free();
  std::memcpy(m_bytes, replacement, sizeof m_bytes);
}
