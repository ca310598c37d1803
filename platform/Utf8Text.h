// UTF-8 checked and repaired: a name is raw bytes, and the text formats written from it (the reports, the
// names in a ZIP archive) must say whether it is UTF-8 or carry only valid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/** The replacement character U+FFFD in UTF-8. */
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

/**
 * The text with every byte sequence that is not well-formed UTF-8 (stray continuation bytes,
 * truncated or overlong sequences, surrogates, values above U+10FFFF) replaced by one U+FFFD per
 * maximal ill-formed part. Valid text comes back unchanged.
 */
std::string ToValidUtf8(std::string_view bytes);

/** True when the text is well-formed UTF-8. */
bool IsValidUtf8(std::string_view bytes);

/** A set of ASCII bytes, made once. */
class CAsciiSet {
 public:
  /** The set of the given bytes (bytes beyond ASCII are ignored). */
  explicit constexpr CAsciiSet(std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) m_bits[byte >> 6] |= uint64_t{1} << (byte & 63);
    }
  }
  /** The set of the C0 controls but tab, and the given bytes. */
  static constexpr CAsciiSet ControlsAnd(std::string_view bytes) {
    CAsciiSet set(bytes);
    set.m_bits[0] |= 0xFFFFFFFFull & ~(uint64_t{1} << '\t');
    return set;
  }
  constexpr bool Has(unsigned char byte) const { return byte < 0x80 && ((m_bits[byte >> 6] >> (byte & 63)) & 1) != 0; }

 private:
  uint64_t m_bits[2] = {0, 0};
};

/**
 * The length of the character at `pos` of well-formed UTF-8 that XML 1.0 cannot carry and an HTML page must not
 * hold (a C0 control other than tab, LF and CR; U+FFFE; U+FFFF), or 0 for any other character.
 */
size_t ForbiddenCharLength(std::string_view text, size_t pos);

/**
 * The length of the longest start of the text that is well-formed UTF-8 without U+FFFE and U+FFFF
 * and holds no byte of `special` (a text writer appends that part as it is).
 */
size_t PlainUtf8Prefix(std::string_view bytes, const CAsciiSet& special);
