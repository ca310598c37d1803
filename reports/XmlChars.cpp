// Conversions between the XML parser's UTF-16 texts and the program's UTF-8 strings.
#include "reports/XmlChars.h"

#include <QString>
#include <cstdint>

// Each UTF-16 unit below 0x80 becomes one byte. The rest become two to four bytes, and a surrogate
// pair becomes one four-byte sequence.
void AppendUtf8FromXml(std::string& out, const char16_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    uint32_t code = text[i];
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    // A high surrogate directly followed by a low one is combined, and ++i consumes the low unit.
    // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string Utf8FromXml(const char16_t* text, size_t length) {
  std::string out;
  if (text == nullptr) return out;
  // Each unit yields at least one byte, so `length` is a lower bound on the output size.
  out.reserve(length);
  AppendUtf8FromXml(out, text, length);
  return out;
}

std::string Utf8FromXml(const char16_t* text) {
  if (text == nullptr) return {};
  // The length is counted in units up to the terminating zero.
  size_t length = 0;
  while (text[length] != 0) ++length;
  return Utf8FromXml(text, length);
}

std::u16string XmlFromUtf8(std::string_view text) {
  // QString::fromUtf8 turns invalid byte sequences into U+FFFD. Its UTF-16 data is then copied
  // into the std::u16string unit for unit.
  const QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(converted.utf16()), static_cast<size_t>(converted.size()));
}
