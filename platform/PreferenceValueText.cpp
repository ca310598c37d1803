// A value of the preferences file, escaped and read back as Qt's settings class does in its INI format.
#include "platform/PreferenceValueText.h"

#include <QStringList>
#include <cstdint>

namespace {

int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int OctalValue(char16_t c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

void AppendHexEscape(char16_t c, std::string& out) {
  out += "\\x";
  out += QByteArray::number(c, 16).toStdString();
}

// Appends `text` escaped: a character that has a C escape gets it, quotes and backslashes a backslash, other control
// characters a "\x" escape, after which a hex digit is escaped too (it would read as part of the escape). The text is
// quoted when it holds ";", "," or "=" (which end a line or split a list) or begins or ends with a space. A text
// (`utf8`) keeps its other characters as UTF-8; a block of bytes, one character a byte, escapes those above 0x7E.
void AppendEscaped(const QString& text, bool utf8, std::string& out) {
  const size_t start = out.size();
  bool needsQuotes = false;
  bool escapeNextIfDigit = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfDigit && HexValue(c) >= 0) {
      AppendHexEscape(c, out);
      continue;
    }
    escapeNextIfDigit = false;
    switch (c) {
      case '\0':
        out += "\\0";
        escapeNextIfDigit = true;
        break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c <= 0x1F || (c >= 0x7F && !utf8)) {
          AppendHexEscape(c, out);
          escapeNextIfDigit = true;
        } else if (utf8) {
          // A character beyond the basic plane is a pair of UTF-16 units, encoded together.
          const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
          out += text.mid(i, units).toStdString();
          i += units - 1;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
    out.insert(start, 1, '"');
    out += '"';
  }
}

// Spaces and tabs at the end of `text`, from `limit` on, removed: an unquoted value's trailing blanks are not its own.
void ChopTrailingBlanks(QString& text, qsizetype limit) {
  qsizetype end = text.size();
  while (end > limit && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t')) --end;
  text.truncate(end);
}

// A value text unescaped as Qt's settings class reads it: quotes taken away, escapes (C, hex and octal) resolved, a
// backslash at a line's end joining the lines, and an unquoted "," splitting the value into a list of texts.
struct SUnescapedValue {
  QString text;
  QStringList list;
  bool isList = false;
};

SUnescapedValue Unescape(std::string_view raw) {
  static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                         {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  enum class EState { SkipBlanks, Start, Normal, Hex, Octal };
  SUnescapedValue value;
  QString& text = value.text;
  bool inQuotes = false;
  bool quoted = false;  // the current text had quotes
  uint16_t escaped = 0;
  qsizetype chopLimit = 0;
  size_t i = 0;
  EState state = EState::SkipBlanks;
  for (;;) {
    if (state == EState::SkipBlanks) {
      while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
      state = EState::Start;
    }
    if (state == EState::Start) {
      chopLimit = text.size();
      state = EState::Normal;
    }
    if (state == EState::Hex || state == EState::Octal) {
      const int digit = i < raw.size() ? (state == EState::Hex ? HexValue(raw[i]) : OctalValue(raw[i])) : -1;
      if (digit >= 0) {
        escaped = static_cast<uint16_t>(escaped * (state == EState::Hex ? 16 : 8) + digit);
        ++i;
        continue;
      }
      text += QChar(escaped);
      if (i >= raw.size()) break;
      state = EState::Start;
      continue;
    }
    if (i >= raw.size()) {
      if (!quoted) ChopTrailingBlanks(text, chopLimit);
      break;
    }
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= raw.size()) break;
      const char next = raw[i++];
      bool named = false;
      for (const auto& escape : kEscapes) {
        if (next == escape[0]) {
          text += QLatin1Char(escape[1]);
          named = true;
          break;
        }
      }
      if (named) {
        state = EState::Start;
      } else if (next == 'x') {
        if (i >= raw.size()) break;
        escaped = 0;
        state = HexValue(raw[i]) >= 0 ? EState::Hex : EState::Start;
      } else if (OctalValue(next) >= 0) {
        escaped = static_cast<uint16_t>(OctalValue(next));
        state = EState::Octal;
      } else {
        // A line end after a backslash joins the lines; any other character after one is dropped.
        if ((next == '\n' || next == '\r') && i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != next)
          ++i;
        state = EState::Start;
      }
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) state = EState::SkipBlanks;
    } else if (c == ',' && !inQuotes) {
      if (!quoted) ChopTrailingBlanks(text, chopLimit);
      value.isList = true;
      value.list.append(text);
      text.clear();
      quoted = false;
      ++i;
      state = EState::SkipBlanks;
    } else {
      size_t end = i + 1;
      while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',') ++end;
      text += QString::fromUtf8(raw.data() + i, static_cast<qsizetype>(end - i));
      i = end;
    }
  }
  if (value.isList) value.list.append(text);
  return value;
}

// What a value holds, as far as the program stores it.
struct SStoredValue {
  enum class EKind { Text, Bytes, Unreadable } kind = EKind::Unreadable;
  QString text;
  QByteArray bytes;
};

SStoredValue Read(std::string_view raw) {
  const SUnescapedValue unescaped = Unescape(raw);
  SStoredValue value;
  if (unescaped.isList) return value;
  const QString& s = unescaped.text;
  if (s.startsWith('@')) {
    if (s.endsWith(')')) {
      if (s.startsWith(QLatin1String("@ByteArray("))) {
        value.kind = SStoredValue::EKind::Bytes;
        value.bytes = s.mid(11, s.size() - 12).toLatin1();
        return value;
      }
      if (s.startsWith(QLatin1String("@String("))) {
        value.kind = SStoredValue::EKind::Text;
        value.text = s.mid(8, s.size() - 9);
        return value;
      }
      if (s == QLatin1String("@Invalid()")) return value;
      for (const char* kind : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
        if (s.startsWith(QLatin1String(kind))) return value;
    }
    if (s.startsWith(QLatin1String("@@"))) {
      value.kind = SStoredValue::EKind::Text;
      value.text = s.mid(1);
      return value;
    }
  }
  value.kind = SStoredValue::EKind::Text;
  value.text = s;
  return value;
}

}  // namespace

std::string PreferenceValueOfText(const QString& text) {
  QString marked = text;
  if (marked.contains(QChar::Null))
    marked = QStringLiteral("@String(") + marked + ')';
  else if (marked.startsWith('@'))
    marked.prepend('@');
  std::string out;
  AppendEscaped(marked, true, out);
  return out;
}

std::string PreferenceValueOfBytes(const QByteArray& bytes) {
  std::string out;
  AppendEscaped(QStringLiteral("@ByteArray(") + QString::fromLatin1(bytes) + ')', false, out);
  return out;
}

std::optional<QString> PreferenceTextOfValue(std::string_view raw) {
  const SStoredValue value = Read(raw);
  switch (value.kind) {
    case SStoredValue::EKind::Text: return value.text;
    case SStoredValue::EKind::Bytes: return QString::fromUtf8(value.bytes);
    case SStoredValue::EKind::Unreadable: break;
  }
  return std::nullopt;
}

std::optional<QByteArray> PreferenceBytesOfValue(std::string_view raw) {
  const SStoredValue value = Read(raw);
  switch (value.kind) {
    case SStoredValue::EKind::Text: return value.text.toUtf8();
    case SStoredValue::EKind::Bytes: return value.bytes;
    case SStoredValue::EKind::Unreadable: break;
  }
  return std::nullopt;
}
