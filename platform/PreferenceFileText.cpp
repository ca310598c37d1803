// The preferences file's sections, keys and value texts, laid out as Qt's settings class lays out its INI files.
#include "platform/PreferenceFileText.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsWhitespace(char c) { return IsBlank(c) || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

/** One line of the file: where it lies in the text, and where its "=" is (npos: none). */
struct SLine {
  size_t start = 0;
  size_t length = 0;
  size_t equals = std::string_view::npos;
};

// Reads the line at `pos` on: blank lines and comment lines (";" first) are passed over; a line ends at a line end or
// a ";" outside quotes, and goes on past a line end inside quotes or after a backslash. False at the text's end.
bool ReadLine(std::string_view data, size_t& pos, SLine& line) {
  bool inQuotes = false;
  line.equals = std::string_view::npos;
  line.start = pos;
  while (line.start < data.size() && IsBlank(data[line.start])) ++line.start;
  size_t i = line.start;
  while (i < data.size()) {
    const char c = data[i++];
    if (c == '=') {
      if (!inQuotes && line.equals == std::string_view::npos) line.equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == line.start + 1) {
        ++line.start;
      } else if (!inQuotes) {
        --i;
        break;
      }
    } else if (c == '\\') {
      if (i < data.size()) {
        const char escaped = data[i++];
        if (i < data.size()) {
          const char after = data[i];
          if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n')) ++i;
        }
      }
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == ';') {
      if (i == line.start + 1) {
        while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < data.size() && IsBlank(data[i])) ++i;
        line.start = i;
      } else if (!inQuotes) {
        --i;
        break;
      }
    }
  }
  pos = i;
  line.length = i - line.start;
  return line.length > 0;
}

int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name of the file read back: "\" is "/", "%XX" and "%UXXXX" the character of that code.
QString UnescapedName(std::string_view name) {
  const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QString result;
  result.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const char16_t c = text.at(i).unicode();
    if (c == '\\') {
      result += '/';
      ++i;
      continue;
    }
    if (c != '%' || i == text.size() - 1) {
      result += QChar(c);
      ++i;
      continue;
    }
    qsizetype first = i + 1;
    qsizetype digits = 2;
    if (text.at(first) == 'U') {
      ++first;
      digits = 4;
    }
    uint32_t code = 0;
    bool ok = first + digits <= text.size();
    for (qsizetype d = 0; ok && d < digits; ++d) {
      const int value = HexValue(text.at(first + d).unicode());
      ok = value >= 0;
      code = code * 16 + static_cast<uint32_t>(value);
    }
    if (!ok) {
      result += '%';
      ++i;
      continue;
    }
    result += QChar(static_cast<char16_t>(code));
    i = first + digits;
  }
  return result;
}

// A name as the file holds it: letters, digits, "_", "-" and "." as they are, "/" as "\", others as their code.
std::string EscapedName(const QString& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const QChar qc : name) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
  return out;
}

// The section of a key (its first name, empty for a key without a group) and its name there.
std::pair<QString, QString> SplitKey(const QString& key) {
  const qsizetype slash = key.indexOf('/');
  if (slash < 0) return {QString(), key};
  return {key.left(slash), key.mid(slash + 1)};
}

}  // namespace

void CPreferenceFileText::Parse(std::string_view text) {
  m_entries.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  QString section;  // with its trailing "/", empty for [General]
  size_t pos = 0;
  SLine line;
  while (ReadLine(text, pos, line)) {
    const std::string_view content = text.substr(line.start, line.length);
    if (content.front() == '[') {
      const size_t close = content.find(']');
      const std::string_view name = Trimmed(content.substr(1, close == std::string_view::npos ? close : close - 1));
      if (EqualsNoCase(name, "general")) {
        section.clear();
      } else {
        section = EqualsNoCase(name, "%general") ? QString::fromLatin1(name.data() + 1, 7) : UnescapedName(name);
        section += '/';
      }
      continue;
    }
    if (line.equals == std::string_view::npos) continue;
    const size_t equals = line.equals - line.start;
    Set(section + UnescapedName(Trimmed(content.substr(0, equals))), std::string(content.substr(equals + 1)));
  }
}

std::string CPreferenceFileText::Serialize() const {
  std::vector<QString> sections;
  for (const SEntry& entry : m_entries) {
    const QString section = SplitKey(entry.key).first;
    if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
  }
  std::string out;
  for (const QString& section : sections) {
    if (!out.empty()) out += '\n';
    const std::string name = EscapedName(section);
    if (name.empty())
      out += "[General]\n";
    else if (EqualsNoCase(name, "general"))
      out += "[%General]\n";
    else
      out += "[" + name + "]\n";
    for (const SEntry& entry : m_entries) {
      const auto [entrySection, entryName] = SplitKey(entry.key);
      if (entrySection == section) out += EscapedName(entryName) + "=" + entry.value + "\n";
    }
  }
  return out;
}

const std::string* CPreferenceFileText::Find(const QString& key) const {
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.key == key; });
  return entry == m_entries.end() ? nullptr : &entry->value;
}

void CPreferenceFileText::Set(const QString& key, std::string value) {
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return e.key == key; });
  if (entry != m_entries.end())
    entry->value = std::move(value);
  else
    m_entries.push_back({key, std::move(value)});
}

void CPreferenceFileText::RemoveGroup(const QString& group) {
  if (group.isEmpty()) {
    m_entries.clear();
    return;
  }
  const QString below = group + '/';
  std::erase_if(m_entries, [&](const SEntry& e) { return e.key == group || e.key.startsWith(below); });
}
