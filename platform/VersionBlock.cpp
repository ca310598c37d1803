// A parsed VS_VERSIONINFO block: values looked up by path ("\\StringFileInfo\\040904B0\\CompanyName").
#include "platform/VersionBlock.h"

#include <QString>
#include <algorithm>

#include "platform/AsciiText.h"

namespace {

// Root, string file info, string table, string: deeper nodes are not needed.
constexpr int kMaxDepth = 3;
// A node begins with three little-endian 16-bit fields (total length, value length, type), and its
// NUL-terminated UTF-16 key follows.
constexpr size_t kHeaderSize = 6;
// Type 1 marks a UTF-16 text value, whose value length counts 16-bit units; any other type counts
// bytes.
constexpr uint16_t kTextType = 1;

// Rounds up to a multiple of 4 from the block's start, e.g. 13 gives 16 and 16 stays 16.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

}  // namespace

// Validity rests only on the root's header and key; children that fail to parse are dropped
// without effect on it.
CVersionBlock::CVersionBlock(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  m_valid = Parse(0, m_bytes.size(), 0, m_root);
}

uint16_t CVersionBlock::U16At(size_t offset) const {
  return static_cast<uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
}

// Fails when the header does not fit in [begin, limit), when the length is below the header size
// or runs past limit, or when the key has no NUL inside the node.
bool CVersionBlock::Parse(size_t begin, size_t limit, int depth, Node& node) const {
  if (limit < begin || limit - begin < kHeaderSize) return false;
  const size_t length = U16At(begin);
  if (length < kHeaderSize || length > limit - begin) return false;
  node.end = begin + length;
  const size_t valueLength = U16At(begin + 2);
  const uint16_t type = U16At(begin + 4);

  size_t pos = begin + kHeaderSize;
  for (;;) {
    if (pos + 2 > node.end) return false;
    const char16_t c = U16At(pos);
    pos += 2;
    if (c == 0) break;
    node.key.push_back(c);
  }

  // A text value's length counts characters, and some writers count bytes: a text runs to the
  // end of its node, and its first NUL ends it.
  node.valueBegin = std::min(Align4(pos), node.end);
  // A text value length of 5 declares 10 bytes, which the next line clamps to the node's end.
  const size_t declared = type == kTextType ? valueLength * 2 : valueLength;
  node.valueEnd = node.valueBegin + std::min(declared, node.end - node.valueBegin);
  if (depth == kMaxDepth) return true;

  // Children start after the declared value, not the clamped one, so a value that overstates its
  // length leaves no room for children.
  size_t child = Align4(node.valueBegin + declared);
  while (child < node.end && node.end - child >= kHeaderSize) {
    Node next;
    // A malformed child ends the scan of its siblings, and those already read are kept.
    if (!Parse(child, node.end, depth + 1, next)) break;
    child = Align4(next.end);
    node.children.push_back(std::move(next));
  }
  return true;
}

// Splits the path at backslashes and skips empty parts, so "" and "\\" both give the root; each
// part is matched without regard to case.
const CVersionBlock::Node* CVersionBlock::Find(const std::string& path) const {
  if (!m_valid) return nullptr;
  const Node* node = &m_root;
  size_t pos = 0;
  while (pos < path.size()) {
    const size_t next = path.find('\\', pos);
    const std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? path.size() : next + 1;
    if (part.empty()) continue;
    const Node* found = nullptr;
    for (const Node& child : node->children)
      if (EqualsNoCase(child.key, part)) {
        found = &child;
        break;
      }
    if (!found) return nullptr;
    node = found;
  }
  return node;
}

std::optional<std::vector<uint8_t>> CVersionBlock::Value(const std::string& path) const {
  const Node* node = Find(path);
  if (!node) return std::nullopt;
  return std::vector<uint8_t>(m_bytes.begin() + static_cast<ptrdiff_t>(node->valueBegin),
                              m_bytes.begin() + static_cast<ptrdiff_t>(node->valueEnd));
}

std::optional<std::string> CVersionBlock::Text(const std::string& path) const {
  const Node* node = Find(path);
  if (!node) return std::nullopt;
  std::u16string text;
  if (node->valueEnd > node->valueBegin)
    for (size_t pos = node->valueBegin; pos + 2 <= node->end; pos += 2) {
      const char16_t c = U16At(pos);
      if (c == 0) break;
      text.push_back(c);
    }
  return QString::fromStdU16String(text).toStdString();
}
