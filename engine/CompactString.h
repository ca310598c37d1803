// A text that costs one pointer when empty or eight bytes long, and one small allocation otherwise.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

/**
 * An owned text in the space of one pointer. Eight bytes whose last is not zero (the text of a 32-bit
 * checksum) are kept in that space itself: a user-space pointer's top byte is always zero, which tells the two
 * apart. Another text is stored as its length and bytes in one allocation; an empty text allocates nothing.
 * Copies copy the bytes. For values most records do not have (a content hash computed on demand).
 */
class CCompactString {
 public:
  CCompactString() = default;
  explicit CCompactString(std::string_view text) { Assign(text); }
  CCompactString(const CCompactString& other) { Assign(other.View()); }
  CCompactString(CCompactString&& other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
  CCompactString& operator=(const CCompactString& other);
  CCompactString& operator=(CCompactString&& other) noexcept;
  ~CCompactString() { Free(); }

  /** Replaces the text. */
  void Assign(std::string_view text);
  /** The text; valid while the object holds it. */
  std::string_view View() const;
  bool Empty() const { return m_bits == 0; }

 private:
  static_assert(sizeof(void*) == sizeof(uint64_t) && std::endian::native == std::endian::little,
                "the text kept in place needs 64-bit little-endian pointers");
  static constexpr size_t kInPlace = sizeof(uint64_t);

  bool IsInPlace() const { return (m_bits >> 56) != 0; }
  void Free();

  uint64_t m_bits = 0;  // 0 (empty), eight bytes in place, or a pointer to a 32-bit length, then the bytes
};
