// What the properties pane shows about one file: path, sizes, times, attributes and version texts.
#include "results/FileProperties.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileAttributes.h"
#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "platform/PathParts.h"
#include "platform/RegularFile.h"
#include "results/OpensWithLookup.h"
#include "settings/SizeDisplaySettings.h"

namespace {

// These attribute bits are defined locally. ExtraAttributes sets the sparse and encrypted ones,
// and kPropertyAttributes names all four.
constexpr uint32_t kAttributeTemporary = 0x100;
constexpr uint32_t kAttributeSparse = 0x200;
constexpr uint32_t kAttributeOffline = 0x1000;
constexpr uint32_t kAttributeEncrypted = 0x4000;

/** The bits that the file's status tells beyond the common attribute word. */
uint32_t ExtraAttributes(const struct statx& sx) {
  uint32_t bits = 0;
  // A status flag counts only when the kernel reports it as supported in stx_attributes_mask and
  // also sets it; an unsupported flag reads as unset.
  if ((sx.stx_attributes_mask & STATX_ATTR_COMPRESSED) && (sx.stx_attributes & STATX_ATTR_COMPRESSED))
    bits |= FILE_ATTRIBUTE_COMPRESSED;
  // stx_blocks counts 512-byte units. A 10000-byte regular file with 8 blocks has 4096 bytes
  // allocated, which is fewer than 10000, so it gets the sparse bit.
  if ((sx.stx_attributes_mask & STATX_ATTR_ENCRYPTED) && (sx.stx_attributes & STATX_ATTR_ENCRYPTED))
    bits |= kAttributeEncrypted;
  // A regular file with fewer allocated bytes than its length has holes.
  if (S_ISREG(sx.stx_mode) && (sx.stx_mask & STATX_BLOCKS) &&
      static_cast<uint64_t>(sx.stx_blocks) * 512 < static_cast<uint64_t>(sx.stx_size))
    bits |= kAttributeSparse;
  return bits;
}

}  // namespace

// The pane lists the checked attributes in this order.
const std::array<PropertyAttribute, 9> kPropertyAttributes = {{
    {"ReadOnly", "只读", FILE_ATTRIBUTE_READONLY},
    {"Hidden", "隐藏", FILE_ATTRIBUTE_HIDDEN},
    {"Compressed", "已压缩", FILE_ATTRIBUTE_COMPRESSED},
    {"System", "系统", FILE_ATTRIBUTE_SYSTEM},
    {"Temporary", "临时", kAttributeTemporary},
    {"Sparse", "稀疏", kAttributeSparse},
    {"Archive", "存档", FILE_ATTRIBUTE_ARCHIVE},
    {"Encrypted", "加密", kAttributeEncrypted},
    {"Offline", "脱机", kAttributeOffline},
}};

bool CFileProperties::Load(const std::string& path) {
  struct statx sx {};
  // Nothing is changed when the path is empty or statx fails. Birth time is requested, but a file
  // system may not supply it.
  if (path.empty() || StatxPath(path, STATX_BASIC_STATS | STATX_BTIME, sx) != 0) return false;

  // Filling a fresh record and moving it in whole clears the inherited version texts and every
  // field left from the previously loaded file.
  CFileProperties loaded;
  loaded.m_path = path;
  // Read's answer only sets m_hasVersion; a file without a version resource still loads.
  loaded.m_hasVersion = loaded.Read(path);
  loaded.m_attributes = GetFileAttributesOf(path);
  // Status bits are merged only into a known attribute word. When any named attribute is then set,
  // NORMAL is cleared so that it does not stand beside another attribute.
  if (loaded.m_attributes != INVALID_FILE_ATTRIBUTES) {
    loaded.m_attributes |= ExtraAttributes(sx);
    if (loaded.m_attributes & kPropertyAttributeMask) loaded.m_attributes &= ~FILE_ATTRIBUTE_NORMAL;
  }
  loaded.m_size = static_cast<int64_t>(sx.stx_size);
  // With a cluster size of 4096, a 5000-byte file has a size on disk of 8192.
  loaded.m_sizeOnDisk = SizeOnDisk(loaded.m_size, GetClusterSize());
  // When STATX_BTIME is absent from the returned mask, the creation time is -1.
  loaded.m_created = (sx.stx_mask & STATX_BTIME) ? static_cast<int64_t>(sx.stx_btime.tv_sec) : -1;
  loaded.m_modified = static_cast<int64_t>(sx.stx_mtime.tv_sec);
  loaded.m_accessed = static_cast<int64_t>(sx.stx_atime.tv_sec);
  *this = std::move(loaded);
  return true;
}

std::string CFileProperties::GetFileNameText() const {
  const CPathParts parts(m_path);
  // The name is rebuilt from the path's name and extension parts.
  return parts.GetFileName() + parts.GetExt();
}

std::string CFileProperties::GetTypeName() const { return CFileUtil::GetFileTypeName(m_path); }

std::string CFileProperties::GetOpensWith() const {
  const std::string program = COpensWithLookup::GetInstance().ProgramForFile(m_path);
  return program.empty() ? kUnknownProgram : program;
}

std::string CFileProperties::GetSizeText() const { return CSizeDisplaySettings::GetInstance().FormatSize(m_size); }

std::string CFileProperties::GetSizeOnDiskText() const {
  return CSizeDisplaySettings::GetInstance().FormatSize(m_sizeOnDisk);
}

std::string CFileProperties::GetCreatedText() const { return FormatFileTime(m_created); }

std::string CFileProperties::GetModifiedText() const { return FormatFileTime(m_modified); }

std::string CFileProperties::GetAccessedText() const { return FormatFileTime(m_accessed); }

// Only INVALID_FILE_ATTRIBUTES marks an unknown word; a word of zero is known and has no bits set.
bool CFileProperties::HasAttributes() const { return m_attributes != INVALID_FILE_ATTRIBUTES; }
