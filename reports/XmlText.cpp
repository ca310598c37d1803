// CDATA sections for the XML report.
#include "reports/XmlText.h"

#include "platform/Utf8Text.h"

namespace {

// The ASCII bytes that need more than a copy: the C0 controls but tab, and what may end the section.
constexpr CAsciiSet kCDataSpecial = CAsciiSet::ControlsAnd("]");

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
    } else if (const size_t forbidden = ForbiddenCharLength(text, pos)) {
      out += kReplacementChar;
      pos += forbidden - 1;
    } else {
      out += c;
    }
  }
  out += "]]>";
}
