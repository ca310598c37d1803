// Small PE images built byte by byte for the tests of version resources and file properties.
#include "tests/support/PeImageBuilder.h"

#include <QString>

namespace pe_test {

// Only the low 16 bits of v are written, low byte first.
CBytes& CBytes::U16(uint32_t v) {
  m_bytes.push_back(static_cast<char>(v & 0xFF));
  m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
  return *this;
}

CBytes& CBytes::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }

CBytes& CBytes::Raw(const std::string& s) {
  m_bytes += s;
  return *this;
}

CBytes& CBytes::PadTo(size_t multiple) {
  while (m_bytes.size() % multiple) m_bytes.push_back('\0');
  return *this;
}

CBytes& CBytes::Fill(size_t size) {
  m_bytes.resize(size, '\0');
  return *this;
}

std::string Utf16z(const std::string& utf8) {
  CBytes b;
  for (char16_t c : QString::fromUtf8(utf8.c_str()).toStdU16String()) b.U16(c);
  // Each UTF-16 unit becomes two bytes, so a character beyond the basic plane takes a surrogate
  // pair. An empty text gives just the two terminating zero bytes.
  return b.U16(0).Str();
}

std::string Node(const std::string& key, const std::string& value, uint16_t valueLength, uint16_t type,
                 const std::vector<std::string>& children) {
  CBytes body;
  // The length is written as 0 and patched below once the node is complete. It covers the node up
  // to the end of its last child, with no padding after it, and only its low 16 bits are kept.
  body.U16(0).U16(valueLength).U16(type).Raw(Utf16z(key)).PadTo(4).Raw(value);
  for (const std::string& child : children) body.PadTo(4).Raw(child);
  std::string node = body.Str();
  node[0] = static_cast<char>(node.size() & 0xFF);
  node[1] = static_cast<char>(node.size() >> 8);
  return node;
}

std::string Text(const std::string& name, const std::string& text) {
  const std::string value = Utf16z(text);
  // The value length counts UTF-16 units including the terminator: "1.0" takes 8 bytes and gives
  // 4. The fixed part and the Translation value give their lengths in bytes instead.
  return Node(name, value, static_cast<uint16_t>(value.size() / 2), 1);
}

std::string Fixed(uint32_t fileMS, uint32_t fileLS, uint32_t productMS, uint32_t productLS, size_t size) {
  CBytes b;
  b.U32(0xFEEF04BD).U32(0x00010000).U32(fileMS).U32(fileLS).U32(productMS).U32(productLS);
  for (int i = 0; i < 7; ++i) b.U32(0);
  // Thirteen 32-bit words make 52 bytes, the default size. A smaller size cuts the part and a
  // larger one pads it with zeros.
  return b.Fill(size).Str();
}

std::string Translations(const std::vector<std::pair<uint16_t, uint16_t>>& table) {
  CBytes b;
  for (auto [lang, cp] : table) b.U16(lang).U16(cp);
  return b.Str();
}

std::string VersionBlock(const std::string& fixed, const std::vector<std::string>& tables,
                         const std::string& translation) {
  const std::string strings = Node("StringFileInfo", "", 0, 1, tables);
  const std::string var =
      Node("VarFileInfo", "", 0, 1, {Node("Translation", translation, static_cast<uint16_t>(translation.size()), 0)});
  return Node("VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), 0, {strings, var});
}

std::string PeImage(const std::string& block, bool pe32plus) {
  CBytes rsrc;
  // There are three directory levels of one entry each. Each level is a 16-byte header plus an
  // 8-byte entry, so each level lies 0x18 after the previous one: at 0x18, then 0x30. The data
  // entry follows at 0x48, and its 16 bytes put the block at 0x58, which is kBlockAt.
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(16).U32(0x80000000u | 0x18);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(1).U32(0x80000000u | 0x30);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(0x0409).U32(0x48);
  rsrc.U32(kSectionRva + kBlockAt).U32(static_cast<uint32_t>(block.size())).U32(0).U32(0);
  rsrc.Raw(block).PadTo(0x200);

  const uint16_t optionalSize = pe32plus ? 240 : 224;
  const size_t countAt = pe32plus ? 108 : 92;
  CBytes optional;
  // After the entry count come two zeroed address and size pairs, so the section's address and
  // size fill the third directory entry.
  optional.U16(pe32plus ? 0x20B : 0x10B).Fill(countAt).U32(16).U32(0).U32(0).U32(0).U32(0);
  optional.U32(kSectionRva).U32(static_cast<uint32_t>(rsrc.Str().size())).Fill(optionalSize);

  CBytes image;
  // The offset written at 0x3C is 0x40, exactly where the PE signature follows.
  image.Raw("MZ").Fill(0x3C).U32(0x40);
  image.Raw(std::string("PE\0\0", 4)).U16(0x14C).U16(1).U32(0).U32(0).U32(0).U16(optionalSize).U16(0x0102);
  image.Raw(optional.Str());
  image.Raw(std::string(".rsrc\0\0\0", 8)).U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionRva);
  image.U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionOffset).U32(0).U32(0).U16(0).U16(0).U32(0x40000040);
  // The headers end at 0x40 + 24 + optionalSize + 40, which is 0x170 for PE32+. That is below
  // kSectionOffset, so Fill only pads.
  image.Fill(kSectionOffset).Raw(rsrc.Str());
  return image.Str();
}

}  // namespace pe_test
