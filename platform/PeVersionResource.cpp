// Finds the version resource (RT_VERSION) of a PE program file (.exe, .dll) and answers its bytes.
#include "platform/PeVersionResource.h"

#include <cstring>

namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kNameIsStringBit = 0x80000000u;
constexpr size_t kMaxSections = 96;
// VS_VERSIONINFO states its length in 16 bits.
constexpr size_t kMaxVersionBlock = 0xFFFF;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Section {
  uint64_t virtualAddress;
  uint64_t rawSize;
  uint64_t rawPointer;
};

/** The image seen through its section table: reads by relative virtual address. */
class CPeImage {
 public:
  explicit CPeImage(const ImageReader& read) : m_read(read) {}

  /** Reads the headers; false when this is no PE image that the reader understands. */
  bool Load(uint32_t& resourceRva) {
    uint8_t dos[64];
    if (!m_read(0, sizeof dos, dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
    const uint64_t peOffset = U32(dos + 0x3C);
    uint8_t coff[24];
    if (!m_read(peOffset, sizeof coff, coff) || std::memcmp(coff, "PE\0\0", 4) != 0) return false;
    const size_t sectionCount = U16(coff + 6);
    const size_t optionalSize = U16(coff + 20);
    if (sectionCount == 0 || sectionCount > kMaxSections) return false;

    std::vector<uint8_t> optional(optionalSize);
    if (optionalSize < 2 || !m_read(peOffset + 24, optionalSize, optional.data())) return false;
    size_t countAt = 0;
    switch (U16(optional.data())) {
      case 0x10B: countAt = 92; break;   // PE32
      case 0x20B: countAt = 108; break;  // PE32+
      default: return false;
    }
    const size_t directoriesAt = countAt + 4;
    const size_t resourceAt = directoriesAt + 2 * 8;
    if (optionalSize < resourceAt + 8 || U32(optional.data() + countAt) <= 2) return false;
    resourceRva = U32(optional.data() + resourceAt);
    if (resourceRva == 0) return false;

    std::vector<uint8_t> table(sectionCount * 40);
    if (!m_read(peOffset + 24 + optionalSize, table.size(), table.data())) return false;
    for (size_t i = 0; i < sectionCount; ++i) {
      const uint8_t* s = table.data() + i * 40;
      m_sections.push_back({U32(s + 12), U32(s + 16), U32(s + 20)});
    }
    return true;
  }

  /** Reads `length` bytes at a relative virtual address; false unless they lie in one section's file data. */
  bool ReadRva(uint64_t rva, size_t length, uint8_t* out) const {
    for (const Section& s : m_sections) {
      if (rva < s.virtualAddress) continue;
      const uint64_t into = rva - s.virtualAddress;
      if (into >= s.rawSize || length > s.rawSize - into) continue;
      return m_read(s.rawPointer + into, length, out);
    }
    return false;
  }

 private:
  const ImageReader& m_read;
  std::vector<Section> m_sections;
};

struct DirectoryEntry {
  uint32_t name;
  uint32_t target;
};

/** The entries of the resource directory at `rva`; false when it cannot be read whole. */
bool ReadDirectory(const CPeImage& image, uint64_t rva, std::vector<DirectoryEntry>& entries) {
  uint8_t header[16];
  if (!image.ReadRva(rva, sizeof header, header)) return false;
  const size_t count = static_cast<size_t>(U16(header + 12)) + U16(header + 14);
  std::vector<uint8_t> raw(count * 8);
  if (count == 0 || !image.ReadRva(rva + 16, raw.size(), raw.data())) return false;
  entries.clear();
  for (size_t i = 0; i < count; ++i) entries.push_back({U32(raw.data() + i * 8), U32(raw.data() + i * 8 + 4)});
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> FindPeVersionResource(const ImageReader& read) {
  CPeImage image(read);
  uint32_t root = 0;
  if (!image.Load(root)) return std::nullopt;

  std::vector<DirectoryEntry> entries;
  if (!ReadDirectory(image, root, entries)) return std::nullopt;
  uint32_t versionType = 0;
  for (const DirectoryEntry& e : entries)
    if (!(e.name & kNameIsStringBit) && e.name == kResourceTypeVersion) versionType = e.target;
  if (!(versionType & kSubdirectoryBit)) return std::nullopt;

  // The first name, then its first language.
  if (!ReadDirectory(image, uint64_t{root} + (versionType & ~kSubdirectoryBit), entries)) return std::nullopt;
  if (!(entries.front().target & kSubdirectoryBit)) return std::nullopt;
  if (!ReadDirectory(image, uint64_t{root} + (entries.front().target & ~kSubdirectoryBit), entries))
    return std::nullopt;
  if (entries.front().target & kSubdirectoryBit) return std::nullopt;

  uint8_t dataEntry[16];
  if (!image.ReadRva(uint64_t{root} + entries.front().target, sizeof dataEntry, dataEntry)) return std::nullopt;
  const size_t size = U32(dataEntry + 4);
  std::vector<uint8_t> block(size < kMaxVersionBlock ? size : kMaxVersionBlock);
  if (block.empty() || !image.ReadRva(U32(dataEntry), block.size(), block.data())) return std::nullopt;
  return block;
}
