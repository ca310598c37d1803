// Escaped text for the HTML and XML reports.
#include "reports/MarkupText.h"

#include "platform/Utf8Text.h"

void AppendMarkupText(std::string& out, std::string_view value) {
  // What needs more than a copy: the C0 controls but tab, and the mark-up characters.
  static constexpr CAsciiSet kSpecial = CAsciiSet::ControlsAnd("&<>\"");
  const size_t plain = PlainUtf8Prefix(value, kSpecial);
  out.append(value.substr(0, plain));
  const std::string text = plain < value.size() ? ToValidUtf8(value.substr(plain)) : std::string();
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default:
        if (const size_t forbidden = ForbiddenCharLength(text, pos)) {
          out += kReplacementChar;
          pos += forbidden - 1;
        } else {
          out += c;
        }
    }
  }
}
