// An owned text in sixteen bytes: a short one in place, a longer one in one allocation of its own size.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/**
 * An owned, zero-terminated text in the space of two pointers, for the name of every found file: a text of up to
 * 15 bytes is kept in place, a longer one in one allocation of its length (a std::string takes twice the space
 * and holds the same 15 bytes in place). Copies copy the bytes.
 */
class CSmallText {
 public:
  /** The longest text kept in place. */
  static constexpr size_t kInPlace = 15;

  CSmallText() { Clear(); }
  explicit CSmallText(std::string_view text) {
    Clear();
    Assign(text);
  }
  CSmallText(const CSmallText& other) : CSmallText(other.View()) {}
  CSmallText(CSmallText&& other) noexcept;
  CSmallText& operator=(const CSmallText& other);
  CSmallText& operator=(CSmallText&& other) noexcept;
  ~CSmallText() { Free(); }

  /** Replaces the text. */
  void Assign(std::string_view text);
  /** The text; valid while the object holds it. */
  std::string_view View() const { return {Data(), Size()}; }
  /** The text followed by a zero byte. */
  const char* c_str() const { return Data(); }
  size_t Size() const { return IsInPlace() ? kInPlace - static_cast<unsigned char>(m_bytes[kInPlace]) : Length(); }
  bool Empty() const { return Size() == 0; }

 private:
  static_assert(sizeof(void*) == sizeof(uint64_t) && std::endian::native == std::endian::little,
                "the length beside the pointer needs 64-bit little-endian words");
  /** The last byte of an allocated text: the length fills the seven bytes before it. */
  static constexpr unsigned char kAllocated = 0x80;

  bool IsInPlace() const { return static_cast<unsigned char>(m_bytes[kInPlace]) != kAllocated; }
  const char* Data() const;
  size_t Length() const;
  /** Makes the text empty, in place, without freeing. */
  void Clear();
  void Free();

  // In place: the bytes, zeros after them, and in the last byte the room left (15 less the length), so that a
  // text of 15 bytes ends in the zero of its last byte. Allocated: the pointer, then the length in the low
  // seven bytes of the second word and kAllocated in its last.
  alignas(uint64_t) char m_bytes[kInPlace + 1];
};
