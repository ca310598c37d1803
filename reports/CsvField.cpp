// Quoted CSV fields.
#include "reports/CsvField.h"

#include "reports/Utf8Text.h"

void AppendCsvField(std::string& out, std::string_view value) {
  const std::string text = ToValidUtf8(value);
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}
