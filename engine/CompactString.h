// A text that costs one pointer when empty and one small allocation otherwise.
#pragma once

#include <cstdint>
#include <string_view>

/**
 * An owned text stored as its length and bytes in one allocation; an empty text allocates nothing.
 * Copies copy the bytes. For values most records do not have (a content hash computed on demand).
 */
class CCompactString {
 public:
  CCompactString() = default;
  explicit CCompactString(std::string_view text) { Assign(text); }
  CCompactString(const CCompactString& other) { Assign(other.View()); }
  CCompactString(CCompactString&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
  CCompactString& operator=(const CCompactString& other);
  CCompactString& operator=(CCompactString&& other) noexcept;
  ~CCompactString() { delete[] m_data; }

  /** Replaces the text. */
  void Assign(std::string_view text);
  std::string_view View() const;
  bool Empty() const { return m_data == nullptr; }

 private:
  char* m_data = nullptr;  // a 32-bit length, then the bytes
};
