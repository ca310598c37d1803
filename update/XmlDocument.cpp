// A small in-memory XML reader: element records hold offsets into the text and tree links.
#include "update/XmlDocument.h"

#include <climits>
#include <cstring>

namespace {

constexpr std::string_view kWhite = " \t\n\r";
constexpr std::string_view kDelimiters = " \t\n\r<>=\\/?!";

bool IsWhite(char c) { return kWhite.find(c) != std::string_view::npos; }

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsScalarValue(uint32_t value) { return value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

void AppendUtf8(std::string& out, uint32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

/** The part of a looked-up name that is compared: up to a blank, '=', '/' or '['. */
std::string_view ComparedPart(std::string_view name) {
  return name.substr(0, std::min(name.size(), name.find_first_of(" =/[")));
}

struct NamedEntity {
  std::string_view name;
  char value;
};
constexpr NamedEntity kEntities[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};

}  // namespace

CXmlDocument::CXmlDocument() { SetDoc({}); }

// Resets navigation and both arrays before parsing, so a failed parse never leaves records or
// positions from an earlier text.
bool CXmlDocument::SetDoc(std::string_view text) {
  m_iParent = m_iCurrent = 0;
  m_aElems.clear();
  m_strText.clear();
  // Offsets are int, so a text of INT_MAX bytes or more is not kept; the document then stays empty
  // and SetDoc returns false.
  if (text.size() < static_cast<size_t>(INT_MAX)) m_strText.assign(text);
  m_aElems.reserve(m_strText.size() / 64 + 8);
  // Record 0 stands for the document itself, and 0 also means "none" in every link field, so it
  // must exist before any element is added.
  m_aElems.emplace_back();
  if (!m_strText.empty()) {
    const int root = ParseDocument();
    if (root > 0) {
      // Parsing moved record 0's contentEnd while scanning the top level; it is cleared, and only
      // the root is linked under the document.
      m_aElems[0] = ElemRecord{};
      m_aElems[0].firstChild = root;
      return true;
    }
  }
  // On failure only the empty document record remains, so a partly built tree is never walked.
  m_aElems.assign(1, ElemRecord{});
  return false;
}

// Skips white space, then yields a quoted string (start after the quote, end before its partner),
// a run of non-delimiters, or one delimiter alone; end is inclusive. For ` x="1"/>` the tokens are
// x, =, quoted 1, / and >.
bool CXmlDocument::NextToken(Token& token) const {
  int pos = token.next;
  while (pos < Length() && IsWhite(m_strText[pos])) ++pos;
  token.quoted = false;
  if (pos >= Length()) {
    token.start = token.end = token.next = Length();
    return false;
  }
  const char c = m_strText[pos];
  if (c == '"' || c == '\'') {
    token.quoted = true;
    token.start = pos + 1;
    const int close = FindChar(pos + 1, c);
    // An unclosed quote runs to the end of the text.
    token.end = close < 0 ? Length() - 1 : close - 1;
    token.next = close < 0 ? Length() : close + 1;
    return true;
  }
  token.start = pos;
  while (pos < Length() && kDelimiters.find(m_strText[pos]) == std::string_view::npos) ++pos;
  // A delimiter becomes a one-character token, so every call moves forward.
  if (pos == token.start) ++pos;
  token.next = pos;
  token.end = pos - 1;
  return true;
}

std::string_view CXmlDocument::TokenText(const Token& token) const {
  // An empty token, such as quoted "", has end one below start and gives an empty view.
  if (token.end < token.start) return {};
  return std::string_view(m_strText).substr(token.start, token.end - token.start + 1);
}

int CXmlDocument::FindChar(int from, char c) const {
  if (from >= Length()) return -1;
  const void* found = std::memchr(m_strText.data() + from, c, m_strText.size() - from);
  return found ? static_cast<int>(static_cast<const char*>(found) - m_strText.data()) : -1;
}

int CXmlDocument::FindText(int from, std::string_view what) const {
  if (from >= Length()) return -1;
  const size_t found = m_strText.find(what, from);
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

// The name is the first token after '<'; a quoted one gives an empty name, which no non-empty
// lookup matches.
std::string_view CXmlDocument::ElementName(int position) const {
  Token token;
  token.next = m_aElems[position].tagStart + 1;
  return NextToken(token) && !token.quoted ? TokenText(token) : std::string_view{};
}

bool CXmlDocument::NameMatches(int position, std::string_view name) const {
  const std::string_view wanted = ComparedPart(name);
  // A name whose compared part is empty, such as "" or "[1]", matches any element.
  return wanted.empty() || ElementName(position) == wanted;
}

// Returns the offset just past the node's closing marker, or -1 when it never closes.
int CXmlDocument::SkipSpecialNode(int lessThan) const {
  if (lessThan + 2 >= Length()) return -1;
  const char first = m_strText[lessThan + 1];
  const char second = m_strText[lessThan + 2];
  auto after = [this](int from, std::string_view marker) {
    const int found = FindText(from, marker);
    return found < 0 ? -1 : found + static_cast<int>(marker.size());
  };
  if (first == '?') return after(lessThan + 2, "?>");
  if (first != '!') return -1;
  if (second == '[') return after(lessThan + 3, "]]>");
  if (second == '-') return after(lessThan + 3, "-->");
  // A declaration: pass over tokens, including a bracketed internal subset, to its closing '>'.
  Token token;
  token.next = lessThan + 2;
  int depth = 0;
  while (NextToken(token)) {
    if (token.quoted) continue;
    const std::string_view text = TokenText(token);
    // In `<!DOCTYPE a [<!ENTITY b "c">]>` the '>' after "c" comes at depth 1 and is passed over;
    // only the final '>' at depth 0 ends the declaration.
    if (text == ">" && depth == 0) return token.next;
    for (char c : text) depth += (c == '[') - (c == ']');
  }
  return -1;
}

// Scans from the parent's contentEnd for the next '<' and records that offset in contentEnd each
// time; returns 0 for an end tag, -1 when the text runs out, otherwise the new record's index.
int CXmlDocument::ParseStartTag(int parent) {
  int scan = m_aElems[parent].contentEnd;
  for (;;) {
    const int lessThan = FindChar(scan, '<');
    if (lessThan < 0) return -1;
    m_aElems[parent].contentEnd = lessThan;
    Token token;
    token.next = lessThan + 1;
    if (!NextToken(token)) return -1;
    if (token.quoted) return -1;
    const char first = m_strText[token.start];
    if (first == '?' || first == '!') {
      scan = SkipSpecialNode(lessThan);
      if (scan < 0) return -1;
      continue;
    }
    if (first == '/') return 0;
    const int greaterThan = FindChar(token.next, '>');
    if (greaterThan < 0) return -1;

    ElemRecord record;
    record.tagStart = lessThan;
    record.tagEnd = greaterThan;
    record.parent = parent;
    // A self-closing tag gets contentEnd one below tagEnd; that equality is how empty elements are
    // told apart later. For `<a/>` at 0: tagEnd 3, contentEnd 2.
    if (m_strText[greaterThan - 1] == '/') {
      record.contentEnd = greaterThan - 1;
      record.elemEnd = greaterThan;
    } else {
      // An open element's content starts after '>'; contentEnd is advanced as its children are
      // read.
      record.contentEnd = greaterThan + 1;
    }
    m_aElems.push_back(record);
    return static_cast<int>(m_aElems.size()) - 1;
  }
}

// Expects "/", then a token whose compared part equals the element's name, then any tokens up to
// an unquoted ">", whose offset becomes elemEnd. It starts just after the '<' that ParseStartTag
// left in contentEnd.
bool CXmlDocument::CheckEndTag(int position) {
  const std::string name(ElementName(position));
  Token token;
  token.next = m_aElems[position].contentEnd + 1;
  for (int count = 1;; ++count) {
    if (!NextToken(token)) return false;
    const std::string_view text = TokenText(token);
    if (count == 1) {
      if (token.quoted || text != "/") return false;
    } else if (count == 2) {
      if (token.quoted || ComparedPart(text) != name) return false;
    } else if (!token.quoted && text == ">") {
      m_aElems[position].elemEnd = token.start;
      return true;
    }
  }
}

// Keeps its own stack of open elements instead of recursing; lastChild runs parallel to it so each
// finished element is appended to its parent's child chain in document order.
int CXmlDocument::ParseDocument() {
  // Open elements awaiting their end tags, each with its last linked child.
  std::vector<int> open;
  std::vector<int> lastChild;
  int parent = 0;
  for (;;) {
    const int found = ParseStartTag(parent);
    if (found < 0) return -1;
    int finished = found;
    if (found == 0) {
      // An end tag with nothing open yields 0, which SetDoc treats as failure.
      if (open.empty()) return 0;
      finished = open.back();
      if (!CheckEndTag(finished)) return -1;
      open.pop_back();
      lastChild.pop_back();
    } else if (m_aElems[found].tagEnd != m_aElems[found].contentEnd + 1) {
      open.push_back(found);
      lastChild.push_back(0);
      parent = found;
      continue;
    }
    // The first finished top-level element is the root; text after it is never read.
    if (open.empty()) return finished;
    parent = open.back();
    if (lastChild.back() == 0)
      m_aElems[parent].firstChild = finished;
    else
      m_aElems[lastChild.back()].nextSibling = finished;
    lastChild.back() = finished;
    // The parent's next scan starts just past the finished element's closing '>'.
    m_aElems[parent].contentEnd = m_aElems[finished].elemEnd + 1;
  }
}

int CXmlDocument::FindNextElem(int parent, int current, std::string_view name) const {
  const int size = static_cast<int>(m_aElems.size());
  if (parent < 0 || parent >= size || current < 0 || current >= size) return 0;
  // With no current element the search starts at the parent's first child, otherwise after the
  // current one.
  int position = current != 0 ? m_aElems[current].nextSibling : m_aElems[parent].firstChild;
  while (position != 0) {
    if (NameMatches(position, name)) return position;
    position = m_aElems[position].nextSibling;
  }
  return 0;
}

bool CXmlDocument::FindElem(std::string_view name) {
  const int found = FindNextElem(m_iParent, m_iCurrent, name);
  if (found == 0) return false;
  m_iCurrent = found;
  m_iParent = m_aElems[found].parent;
  return true;
}

void CXmlDocument::SetParentPos(int position) {
  // An out-of-range position falls back to the document.
  m_iParent = position >= 0 && position < static_cast<int>(m_aElems.size()) ? position : 0;
  m_iCurrent = 0;
}

std::string CXmlDocument::GetData() const { return GetDataAt(m_iCurrent); }

std::string CXmlDocument::GetDataAt(int position) const {
  if (position <= 0 || position >= static_cast<int>(m_aElems.size())) return {};
  const ElemRecord& elem = m_aElems[position];
  if (elem.firstChild != 0 || elem.tagEnd == elem.contentEnd + 1) return {};
  int start = elem.tagEnd + 1;
  while (start < Length() && IsWhite(m_strText[start])) ++start;
  constexpr std::string_view kCDataOpen = "<![CDATA[";
  // Twelve characters leave room for the nine-character opener and "]]>". Only the section's own
  // text is returned; anything after it is dropped.
  if (elem.contentEnd - start >= 12 && m_strText.compare(start, kCDataOpen.size(), kCDataOpen) == 0) {
    const int close = FindText(start + static_cast<int>(kCDataOpen.size()), "]]>");
    if (close >= 0 && close < elem.contentEnd) {
      const int from = start + static_cast<int>(kCDataOpen.size());
      return m_strText.substr(from, close - from);
    }
  }
  return DecodeText(elem.tagEnd + 1, elem.contentEnd - 1);
}

std::string CXmlDocument::DecodeText(int first, int last) const {
  std::string out;
  int pos = first;
  while (pos <= last) {
    const char c = m_strText[pos];
    if (c != '&') {
      out += c;
      ++pos;
      continue;
    }
    // "&#233;" gives 233, written as bytes C3 A9; "&#x41;" gives 'A'. At most seven digits are
    // read, so the value cannot overflow; without a closing ';' or with a non-scalar value the '&'
    // is kept and the digits are copied as text.
    if (pos + 1 <= last && m_strText[pos + 1] == '#') {
      const bool hex = pos + 2 <= last && m_strText[pos + 2] == 'x';
      const int base = hex ? 16 : 10;
      const int digitsStart = pos + (hex ? 3 : 2);
      int end = digitsStart;
      uint32_t value = 0;
      while (end <= last && end - digitsStart < 7 && DigitValue(m_strText[end], base) >= 0)
        value = value * base + DigitValue(m_strText[end++], base);
      if (end > digitsStart && end <= last && m_strText[end] == ';' && IsScalarValue(value)) {
        AppendUtf8(out, value);
        pos = end + 1;
        continue;
      }
      out += '&';
      ++pos;
      continue;
    }
    bool matched = false;
    for (const NamedEntity& entity : kEntities) {
      const int length = static_cast<int>(entity.name.size());
      // The entity name, including its ';', must lie within the range.
      if (pos + length <= last && m_strText.compare(pos + 1, length, entity.name) == 0) {
        out += entity.value;
        pos += 1 + length;
        matched = true;
        break;
      }
    }
    // Unknown entities such as "&nbsp;" are kept as written.
    if (!matched) {
      out += '&';
      ++pos;
    }
  }
  return out;
}
