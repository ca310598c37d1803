// Repair of byte strings into well-formed UTF-8.
#include "platform/Utf8Text.h"

#include <cstdint>

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at `pos`, or 0 with `bad` set to the length of the
// maximal ill-formed part (at least 1) to replace.
size_t SequenceLength(std::string_view text, size_t pos, size_t& bad) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  bad = 1;
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (pos + i >= text.size()) {
      bad = i;
      return 0;
    }
    const auto byte = static_cast<uint8_t>(text[pos + i]);
    const bool inRange = i == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
    if (!inRange) {
      bad = i;
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string ToValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t bad = 0;
    const size_t length = SequenceLength(bytes, pos, bad);
    if (length == 0) {
      out += kReplacementChar;
      pos += bad;
    } else {
      out.append(bytes.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t bad = 0;
    const size_t length = SequenceLength(bytes, pos, bad);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

size_t ForbiddenCharLength(std::string_view text, size_t pos) {
  const auto byte = static_cast<uint8_t>(text[pos]);
  if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return 1;
  // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
  if (byte == 0xEF && pos + 2 < text.size() && static_cast<uint8_t>(text[pos + 1]) == 0xBF &&
      static_cast<uint8_t>(text[pos + 2]) >= 0xBE)
    return 3;
  return 0;
}

size_t PlainUtf8Prefix(std::string_view bytes, const CAsciiSet& special) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[pos]);
    if (byte < 0x80) {
      if (special.Has(byte)) return pos;
      ++pos;
      continue;
    }
    size_t bad = 0;
    const size_t length = SequenceLength(bytes, pos, bad);
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not characters a text format may carry.
    if (length == 0 || (length == 3 && byte == 0xEF && static_cast<uint8_t>(bytes[pos + 1]) == 0xBF &&
                        static_cast<uint8_t>(bytes[pos + 2]) >= 0xBE))
      return pos;
    pos += length;
  }
  return pos;
}
