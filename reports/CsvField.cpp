// Quoted CSV fields.
#include "reports/CsvField.h"

void AppendCsvField(std::string& out, std::string_view value) {
  out += '"';
  size_t start = 0;
  // Each pass copies the text through the next quote, then adds a second quote, so a"b becomes
  // "a""b".
  for (size_t quote = value.find('"'); quote != std::string_view::npos; quote = value.find('"', start)) {
    out.append(value.substr(start, quote + 1 - start));
    out += '"';
    start = quote + 1;
  }
  out.append(value.substr(start));
  out += '"';
}
