// Small PE images built byte by byte for the tests of version resources and file properties.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pe_test {

/** Little-endian bytes. */
class CBytes {
 public:
  CBytes& U16(uint32_t v);
  CBytes& U32(uint32_t v);
  CBytes& Raw(const std::string& s);
  /** Pads with zero bytes to a multiple of `multiple`. */
  CBytes& PadTo(size_t multiple);
  /** Pads with zero bytes (or cuts) to `size` bytes. */
  CBytes& Fill(size_t size);
  const std::string& Str() const { return m_bytes; }

 private:
  std::string m_bytes;
};

/** The UTF-16LE text of `utf8` with its terminating zero. */
std::string Utf16z(const std::string& utf8);

/** One node of a version block: header, key, value and children, each part 32-bit aligned. */
std::string Node(const std::string& key, const std::string& value, uint16_t valueLength, uint16_t type,
                 const std::vector<std::string>& children = {});

/** A text node of a string table. */
std::string Text(const std::string& name, const std::string& text);

/** The fixed part (VS_FIXEDFILEINFO) with the file and product versions, cut or padded to `size` bytes. */
std::string Fixed(uint32_t fileMS, uint32_t fileLS, uint32_t productMS, uint32_t productLS, size_t size = 52);

/** The value of the Translation node: language and code page pairs. */
std::string Translations(const std::vector<std::pair<uint16_t, uint16_t>>& table);

/** VS_VERSION_INFO with the fixed part, StringFileInfo holding `tables`, and VarFileInfo with `translation`. */
std::string VersionBlock(const std::string& fixed, const std::vector<std::string>& tables,
                         const std::string& translation);

/** Where PeImage puts its .rsrc section in memory and in the file, and the version block in that section. */
inline constexpr uint32_t kSectionRva = 0x1000;
inline constexpr uint32_t kSectionOffset = 0x200;
inline constexpr uint32_t kBlockAt = 0x58;

/** A PE image (PE32, or PE32+) with one .rsrc section holding `block` as version resource 1, language 0409. */
std::string PeImage(const std::string& block, bool pe32plus = false);

}  // namespace pe_test
