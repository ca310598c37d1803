// Escaped text for the HTML report.
#include "reports/HtmlText.h"

#include "reports/Utf8Text.h"

// The value is first passed through ToValidUtf8. The cast below makes bytes of 0x80 and up compare
// as unsigned, so multibyte characters pass through. For example, "a<b\n" becomes "a&lt;b&#10;",
// and a 0x01 byte becomes kReplacementChar.
void AppendHtmlText(std::string& out, std::string_view value) {
  const std::string text = ToValidUtf8(value);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          out += kReplacementChar;
        } else {
          out += c;
        }
    }
  }
}
