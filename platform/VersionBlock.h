// A parsed VS_VERSIONINFO block: values looked up by path ("\\StringFileInfo\\040904B0\\CompanyName").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/**
 * The tree of a version block. Lengths that run past their parent end the parse of that branch;
 * nothing is read outside the block. Keys are compared without regard to ASCII case, as the
 * system's own look-up does.
 */
class CVersionBlock {
 public:
  /** Parses `bytes`; IsValid() tells whether the root could be read. */
  explicit CVersionBlock(std::vector<uint8_t> bytes);

  /** True when the block's root node was read. */
  bool IsValid() const { return m_valid; }
  /** The raw value at `path` ("\\" is the root's value); nullopt when no such node exists. */
  std::optional<std::vector<uint8_t>> Value(const std::string& path) const;
  /** The text value at `path` as UTF-8, up to its first NUL; nullopt when no such node exists. */
  std::optional<std::string> Text(const std::string& path) const;

 private:
  struct Node {
    std::u16string key;
    size_t valueBegin = 0;
    size_t valueEnd = 0;
    size_t end = 0;
    std::vector<Node> children;
  };

  bool Parse(size_t begin, size_t limit, int depth, Node& node) const;
  const Node* Find(const std::string& path) const;
  uint16_t U16At(size_t offset) const;

  std::vector<uint8_t> m_bytes;
  Node m_root;
  bool m_valid = false;
};
