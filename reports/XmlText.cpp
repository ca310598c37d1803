// CDATA sections and escaped element text for the XML report.
#include "reports/XmlText.h"

#include "platform/Utf8Text.h"

namespace {

// The length of a character XML 1.0 cannot carry at `pos` of valid UTF-8 (C0 controls other
// than tab, LF and CR; U+FFFE and U+FFFF), or 0.
size_t ForbiddenLength(std::string_view text, size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return 1;
  if (byte == 0xEF && text.substr(pos, 2) == "\xEF\xBF" && pos + 2 < text.size()) {
    const auto last = static_cast<unsigned char>(text[pos + 2]);
    if (last == 0xBE || last == 0xBF) return 3;
  }
  return 0;
}

// The ASCII bytes that need more than a copy: the C0 controls but tab, and what starts mark-up.
constexpr CAsciiSet kCDataSpecial = CAsciiSet::ControlsAnd("]");
constexpr CAsciiSet kTextSpecial = CAsciiSet::ControlsAnd("&<>");

}  // namespace

void AppendXmlCData(std::string& out, std::string_view value) {
  out += "<![CDATA[";
  const size_t plain = PlainUtf8Prefix(value, kCDataSpecial);
  out.append(value.substr(0, plain));
  const std::string text = plain < value.size() ? ToValidUtf8(value.substr(plain)) : std::string();
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == ']' && text.compare(pos, 3, "]]>") == 0) {
      out += "]]]]><![CDATA[>";
      pos += 2;
    } else if (c == '\r') {
      out += "]]>&#13;<![CDATA[";
    } else if (c == '\n') {
      out += "]]>&#10;<![CDATA[";
    } else if (const size_t forbidden = ForbiddenLength(text, pos)) {
      out += kReplacementChar;
      pos += forbidden - 1;
    } else {
      out += c;
    }
  }
  out += "]]>";
}

void AppendXmlText(std::string& out, std::string_view value) {
  const size_t plain = PlainUtf8Prefix(value, kTextSpecial);
  out.append(value.substr(0, plain));
  const std::string text = plain < value.size() ? ToValidUtf8(value.substr(plain)) : std::string();
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default:
        if (const size_t forbidden = ForbiddenLength(text, pos)) {
          out += kReplacementChar;
          pos += forbidden - 1;
        } else {
          out += c;
        }
    }
  }
}
