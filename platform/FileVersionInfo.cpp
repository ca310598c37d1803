// The version resource of a program file: its fixed version numbers and its twelve standard texts.
#include "platform/FileVersionInfo.h"

#include <unistd.h>

#include <cstdio>
#include <sys/stat.h>

#include "platform/RegularFile.h"
#include "platform/UserLanguage.h"
#include "platform/VersionBlock.h"

namespace {

constexpr const char* kTextNames[] = {
    "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright", "OriginalFileName",
    "ProductName", "ProductVersion",  "Comments",    "LegalTrademarks", "PrivateBuild", "SpecialBuild",
};
constexpr size_t kFixedInfoSize = 13 * 4;
constexpr uint16_t kNeutral = 0x0000;
constexpr uint16_t kEnglish = 0x0009;
// Seconds between 1601-01-01 and 1970-01-01, and file-time units per second.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000LL;

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Part(uint32_t mostSignificant, uint32_t leastSignificant, int index) {
  switch (index) {
    case 0: return static_cast<uint16_t>(leastSignificant & 0xFFFF);
    case 1: return static_cast<uint16_t>(leastSignificant >> 16);
    case 2: return static_cast<uint16_t>(mostSignificant & 0xFFFF);
    case 3: return static_cast<uint16_t>(mostSignificant >> 16);
    default: return 0;
  }
}

}  // namespace

CFileVersionInfo::CFileVersionInfo() { CFileVersionInfo::Reset(); }

void CFileVersionInfo::Reset() {
  m_fixed = VsFixedFileInfo{};
  for (std::string& text : m_texts) text.clear();
}

bool CFileVersionInfo::Read(const std::string& path) { return Read(path, GetUserDefaultLangID()); }

bool CFileVersionInfo::Read(const std::string& path, uint16_t userLangId) {
  Reset();
  int error = 0;
  const int fd = OpenRegularFileForReading(path, error);
  if (fd < 0) return false;
  CFdCloser closer(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const ImageReader read = [fd, size](uint64_t offset, size_t length, uint8_t* out) {
    if (offset > size || length > size - offset) return false;
    size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  };
  return ReadImage(read, userLangId);
}

bool CFileVersionInfo::ReadImage(const ImageReader& read, uint16_t userLangId) {
  Reset();
  std::optional<std::vector<uint8_t>> bytes = FindPeVersionResource(read);
  if (!bytes) return false;
  const CVersionBlock block(std::move(*bytes));
  if (!block.IsValid()) return false;

  const std::optional<std::vector<uint8_t>> fixed = block.Value("\\");
  if (fixed && fixed->size() == kFixedInfoSize) {
    uint32_t fields[13];
    for (size_t i = 0; i < 13; ++i) fields[i] = U32(fixed->data() + i * 4);
    m_fixed = {fields[0], fields[1], fields[2], fields[3],  fields[4],  fields[5], fields[6],
               fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
  }

  const std::optional<std::vector<uint8_t>> raw = block.Value("\\VarFileInfo\\Translation");
  std::vector<Translation> table;
  if (raw)
    for (size_t at = 0; at + 4 <= raw->size(); at += 4)
      table.push_back({static_cast<uint16_t>((*raw)[at] | ((*raw)[at + 1] << 8)),
                       static_cast<uint16_t>((*raw)[at + 2] | ((*raw)[at + 3] << 8))});
  const int chosen = ChooseTranslation(table, userLangId);
  if (chosen < 0) return true;

  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", table[static_cast<size_t>(chosen)].language,
                table[static_cast<size_t>(chosen)].codePage);
  for (size_t i = 0; i < kTextCount; ++i)
    if (std::optional<std::string> text = block.Text(std::string(prefix) + kTextNames[i])) m_texts[i] = *text;
  return true;
}

int CFileVersionInfo::FindTranslation(const std::vector<Translation>& table, uint16_t language, bool primaryToo) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].language == language) return static_cast<int>(i);
  if (primaryToo)
    for (size_t i = 0; i < table.size(); ++i)
      if ((table[i].language & 0xFF) == (language & 0xFF)) return static_cast<int>(i);
  return -1;
}

int CFileVersionInfo::ChooseTranslation(const std::vector<Translation>& table, uint16_t userLangId) {
  if (table.empty()) return -1;
  int found = FindTranslation(table, userLangId, true);
  if (found < 0) found = FindTranslation(table, kNeutral, true);
  if (found < 0) found = FindTranslation(table, kEnglish, true);
  return found < 0 ? 0 : found;
}

uint16_t CFileVersionInfo::GetFileVersionPart(int index) const {
  return Part(m_fixed.fileVersionMS, m_fixed.fileVersionLS, index);
}

uint16_t CFileVersionInfo::GetProductVersionPart(int index) const {
  return Part(m_fixed.productVersionMS, m_fixed.productVersionLS, index);
}

int64_t CFileVersionInfo::GetFileDate() const {
  const uint64_t fileTime = (static_cast<uint64_t>(m_fixed.fileDateMS) << 32) | m_fixed.fileDateLS;
  if (fileTime == 0) return 0;
  return static_cast<int64_t>(fileTime / kFileTimeUnitsPerSecond) - kFileTimeEpochOffset;
}
