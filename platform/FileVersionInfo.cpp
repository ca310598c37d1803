// The version resource of a program file: the standard texts that the properties pane shows.
#include "platform/FileVersionInfo.h"

#include <unistd.h>

#include <cstdio>
#include <sys/stat.h>

#include "platform/RegularFile.h"
#include "platform/UserLanguage.h"
#include "platform/VersionBlock.h"

namespace {

// Listed in the order of TextIndex, so m_texts[i] receives the text named kTextNames[i].
constexpr const char* kTextNames[] = {
    "CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductVersion", "Comments",
};
constexpr uint16_t kNeutral = 0x0000;
constexpr uint16_t kEnglish = 0x0009;

}  // namespace

// The qualified call names this class's Reset, since a derived override does not take effect
// during construction.
CFileVersionInfo::CFileVersionInfo() { CFileVersionInfo::Reset(); }

void CFileVersionInfo::Reset() {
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
    // Refuses any range that reaches past the file's size, written as a subtraction so offset +
    // length cannot overflow.
    if (offset > size || length > size - offset) return false;
    size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
      // A read of zero means the file ended early, so the range is refused rather than left partly
      // filled.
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

  const std::optional<std::vector<uint8_t>> raw = block.Value("\\VarFileInfo\\Translation");
  std::vector<Translation> table;
  // Each four bytes are two little-endian 16-bit words, language then code page; bytes 01 02 03 04
  // give language 0x0201 and code page 0x0403. A trailing partial entry is ignored.
  if (raw)
    for (size_t at = 0; at + 4 <= raw->size(); at += 4)
      table.push_back({static_cast<uint16_t>((*raw)[at] | ((*raw)[at + 1] << 8)),
                       static_cast<uint16_t>((*raw)[at + 2] | ((*raw)[at + 3] << 8))});
  const int chosen = ChooseTranslation(table, userLangId);
  // A resource without a translation table still counts as read, with every text empty.
  if (chosen < 0) return true;

  char prefix[32];
  // The key is language then code page in four upper-case hex digits each, for example
  // "\StringFileInfo\02010403\", which fits well within the 32-byte buffer.
  std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", table[static_cast<size_t>(chosen)].language,
                table[static_cast<size_t>(chosen)].codePage);
  for (size_t i = 0; i < kTextCount; ++i)
    if (std::optional<std::string> text = block.Text(std::string(prefix) + kTextNames[i])) m_texts[i] = *text;
  return true;
}

int CFileVersionInfo::FindTranslation(const std::vector<Translation>& table, uint16_t language, bool primaryToo) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].language == language) return static_cast<int>(i);
  // The primary-language pass runs only after no exact match; it compares the low byte alone.
  if (primaryToo)
    for (size_t i = 0; i < table.size(); ++i)
      if ((table[i].language & 0xFF) == (language & 0xFF)) return static_cast<int>(i);
  return -1;
}

int CFileVersionInfo::ChooseTranslation(const std::vector<Translation>& table, uint16_t userLangId) {
  if (table.empty()) return -1;
  int found = FindTranslation(table, userLangId, true);
  // Fallback order: the user's language, neutral, English, each with its primary-language pass,
  // and then the first entry.
  if (found < 0) found = FindTranslation(table, kNeutral, true);
  if (found < 0) found = FindTranslation(table, kEnglish, true);
  return found < 0 ? 0 : found;
}
