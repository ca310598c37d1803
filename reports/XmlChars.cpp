// Conversions between the XML library's UTF-16 texts and the program's UTF-8 strings.
#include "reports/XmlChars.h"

#include <QString>

std::string Utf8FromXml(const XMLCh* text, size_t length) {
  if (text == nullptr || length == 0) return {};
  return QString::fromUtf16(text, static_cast<qsizetype>(length)).toStdString();
}

std::string Utf8FromXml(const XMLCh* text) {
  if (text == nullptr) return {};
  size_t length = 0;
  while (text[length] != 0) ++length;
  return Utf8FromXml(text, length);
}

std::u16string XmlFromUtf8(std::string_view text) {
  const QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(converted.utf16()), static_cast<size_t>(converted.size()));
}
