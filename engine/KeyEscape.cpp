// Escaping of the text fields of a match key.
#include "engine/KeyEscape.h"

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// Copies each unescaped stretch with one append; `start` is the first byte not yet copied. For
// example, "a|b" appends "a", then "%7C", then "b".
void AppendEscapedKeyField(std::string& out, std::string_view field) {
  size_t start = 0;
  for (size_t i = 0; i < field.size(); ++i) {
    const char* escape = nullptr;
    switch (field[i]) {
      case '%': escape = "%25"; break;
      case '|': escape = "%7C"; break;
      case '\n': escape = "%0A"; break;
      case '\r': escape = "%0D"; break;
      default: continue;
    }
    out.append(field.substr(start, i - start));
    out.append(escape);
    start = i + 1;
  }
  out.append(field.substr(start));
}

bool UnescapeKeyField(std::string_view field, std::string& out) {
  out.clear();
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out.push_back(field[i]);
      continue;
    }
    // Needs two bytes after "%": when the field ends at "%" or one byte after it, decoding fails.
    if (i + 2 >= field.size()) return false;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return false;
    // Two hex digits give one byte, so "%7C" gives 7*16+12 = 124, the "|". Lowercase digits and
    // any byte value are also accepted, not just the four written by AppendEscapedKeyField.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}
