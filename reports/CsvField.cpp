// Quoted CSV fields.
#include "reports/CsvField.h"

#include "platform/Utf8Text.h"

void AppendCsvField(std::string& out, std::string_view value) {
  out += '"';
  static constexpr CAsciiSet kQuote("\"");
  const size_t plain = PlainUtf8Prefix(value, kQuote);
  out.append(value.substr(0, plain));
  const std::string text = plain < value.size() ? ToValidUtf8(value.substr(plain)) : std::string();
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
