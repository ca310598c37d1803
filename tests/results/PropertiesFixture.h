// Files for the properties tests: fixed times, a fixed time zone, and small PE images with version texts.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "tests/support/TempDir.h"

namespace props_test {

/** Modified 2001-09-09 01:46:40 UTC, accessed 2009-02-13 23:31:30 UTC. */
inline constexpr int64_t kModified = 1000000000;
inline constexpr int64_t kAccessed = 1234567890;

/** Fixes the time zone, the cluster size and the size unit (grouped bytes); the desktop is the process's private one. */
inline void FixEnvironment(const TempDir&) {
  setenv("TZ", "UTC", 1);
  tzset();
  SetClusterSize(4096);
  CFileUtil::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
}

/** Sets the access and modification times of a file. */
inline void SetTimes(const std::string& path, int64_t accessed = kAccessed, int64_t modified = kModified) {
  const struct timespec times[2] = {{static_cast<time_t>(accessed), 0}, {static_cast<time_t>(modified), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

/** Little-endian bytes. */
class CBytes {
 public:
  CBytes& U16(uint32_t v) {
    m_bytes.push_back(static_cast<char>(v & 0xFF));
    m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  CBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  CBytes& Raw(const std::string& s) {
    m_bytes += s;
    return *this;
  }
  CBytes& PadTo(size_t multiple) {
    while (m_bytes.size() % multiple) m_bytes.push_back('\0');
    return *this;
  }
  CBytes& Fill(size_t size) {
    m_bytes.resize(size, '\0');
    return *this;
  }
  const std::string& Str() const { return m_bytes; }

 private:
  std::string m_bytes;
};

inline std::string Utf16z(const std::string& utf8) {
  CBytes b;
  for (char16_t c : QString::fromUtf8(utf8.c_str()).toStdU16String()) b.U16(c);
  return b.U16(0).Str();
}

/** One node of a version block: header, key, value and children, each part 32-bit aligned. */
inline std::string Node(const std::string& key, const std::string& value, uint16_t valueLength, uint16_t type,
                        const std::vector<std::string>& children = {}) {
  CBytes body;
  body.U16(0).U16(valueLength).U16(type).Raw(Utf16z(key)).PadTo(4).Raw(value);
  for (const std::string& child : children) body.PadTo(4).Raw(child);
  std::string node = body.Str();
  node[0] = static_cast<char>(node.size() & 0xFF);
  node[1] = static_cast<char>(node.size() >> 8);
  return node;
}

/** A version block in English (0409, Unicode) with the given texts by name. */
inline std::string VersionBlock(const std::map<std::string, std::string>& texts) {
  std::vector<std::string> strings;
  for (const auto& [name, text] : texts) {
    const std::string value = Utf16z(text);
    strings.push_back(Node(name, value, static_cast<uint16_t>(value.size() / 2), 1));
  }
  CBytes fixed;
  fixed.U32(0xFEEF04BD).U32(0x00010000).U32(0x00010002).U32(0x00030004).U32(0x00010002).U32(0x00030004);
  for (int i = 0; i < 7; ++i) fixed.U32(0);
  const std::string table = Node("040904B0", "", 0, 1, strings);
  const std::string stringInfo = Node("StringFileInfo", "", 0, 1, {table});
  CBytes translation;
  translation.U16(0x0409).U16(0x04B0);
  const std::string var = Node("VarFileInfo", "", 0, 1, {Node("Translation", translation.Str(), 4, 0)});
  return Node("VS_VERSION_INFO", fixed.Str(), 52, 0, {stringInfo, var});
}

/** A PE32 image with one .rsrc section holding the block as version resource 1, language 0409. */
inline std::string PeImage(const std::string& block) {
  constexpr uint32_t kSectionRva = 0x1000;
  constexpr uint32_t kSectionOffset = 0x200;
  constexpr uint32_t kBlockAt = 0x58;
  CBytes rsrc;
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(16).U32(0x80000000u | 0x18);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(1).U32(0x80000000u | 0x30);
  rsrc.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(0x0409).U32(0x48);
  rsrc.U32(kSectionRva + kBlockAt).U32(static_cast<uint32_t>(block.size())).U32(0).U32(0);
  rsrc.Raw(block).PadTo(0x200);

  constexpr uint16_t kOptionalSize = 224;
  CBytes optional;
  optional.U16(0x10B).Fill(92).U32(16).U32(0).U32(0).U32(0).U32(0);
  optional.U32(kSectionRva).U32(static_cast<uint32_t>(rsrc.Str().size())).Fill(kOptionalSize);

  CBytes image;
  image.Raw("MZ").Fill(0x3C).U32(0x40);
  image.Raw(std::string("PE\0\0", 4)).U16(0x14C).U16(1).U32(0).U32(0).U32(0).U16(kOptionalSize).U16(0x0102);
  image.Raw(optional.Str());
  image.Raw(std::string(".rsrc\0\0\0", 8)).U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionRva);
  image.U32(static_cast<uint32_t>(rsrc.Str().size())).U32(kSectionOffset).U32(0).U32(0).U16(0).U16(0).U32(0x40000040);
  image.Fill(kSectionOffset).Raw(rsrc.Str());
  return image.Str();
}

/** A program file whose version texts are those given (missing ones stay empty). */
inline std::string ProgramImage() {
  return PeImage(VersionBlock({{"FileDescription", "Sample tool"},
                               {"FileVersion", "1.2.3.4"},
                               {"ProductVersion", "5.6"},
                               {"LegalCopyright", "(c) Sample"},
                               {"CompanyName", "Sample Works"}}));
}

}  // namespace props_test
