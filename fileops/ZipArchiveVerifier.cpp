// Reading a written ZIP archive back to check it before anything depends on it.
#include "fileops/ZipArchiveVerifier.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <vector>

namespace {

// Always answers false so callers can write `return Fail(...)` or `ok = Fail(...)`; a null `error`
// drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = "ZIP 文件检查失败：" + text;
  return false;
}

/** Inflates the current entry and checks its bytes; false with the reason. */
bool CheckCurrentEntry(unzFile zip, const CZipExpectedEntry& entry, const CCancelToken* cancel,
                       std::vector<char>& buffer, std::string* error) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return Fail(error, entry.name + " 无法打开");
  // The CRC is computed here from the inflated bytes, apart from minizip's own check at close.
  uLong crc = crc32(0L, Z_NULL, 0);
  int64_t total = 0;
  for (;;) {
    // A cancel is looked at before each block; the entry is closed before returning.
    if (cancel != nullptr && cancel->IsCancelled()) {
      unzCloseCurrentFile(zip);
      return Fail(error, "已取消");
    }
    const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) {
      unzCloseCurrentFile(zip);
      return Fail(error, entry.name + " 无法读取");
    }
    // A read of 0 bytes is the end of the entry's data.
    if (got == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
    total += got;
  }
  // minizip's close of a fully read entry also compares its data with the stored CRC and fails on
  // a difference.
  if (unzCloseCurrentFile(zip) != UNZ_OK) return Fail(error, entry.name + " CRC 错误");
  // The computed CRC and byte count must equal what the writer recorded from the source.
  if (static_cast<uint32_t>(crc) != entry.crc || total != entry.size) return Fail(error, entry.name + " 数据不符");
  return true;
}

}  // namespace

bool VerifyZipArchive(const std::string& path, const std::vector<CZipExpectedEntry>& expected,
                      const CCancelToken* cancel, std::string* error) {
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return Fail(error, "无法打开");
  unz_global_info64 global{};
  bool ok = unzGetGlobalInfo64(zip, &global) == UNZ_OK;
  if (!ok) Fail(error, "无法读取目录");
  // The count is compared before the walk, so an archive with extra entries fails even when the
  // first ones match.
  if (ok && global.number_entry != expected.size()) ok = Fail(error, "条目数不符");
  std::vector<char> buffer(65536);
  std::vector<char> name(65536);
  for (size_t i = 0; ok && i < expected.size(); ++i) {
    // Entries are walked in central-directory order and must line up one for one with `expected`.
    if ((i == 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip)) != UNZ_OK) {
      ok = Fail(error, "条目数不符");
      break;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      ok = Fail(error, "无法读取条目");
      break;
    }
    const CZipExpectedEntry& entry = expected[i];
    // ZIP stores a name length in 16 bits, at most 65535, so the 65536-byte buffer always holds
    // the whole name.
    const std::string storedName(name.data(), info.size_filename < name.size() ? info.size_filename : name.size());
    // The central-directory data are compared before the entry is inflated, so a wrong directory
    // fails without reading data.
    if (storedName != entry.name || info.crc != entry.crc ||
        info.uncompressed_size != static_cast<ZPOS64_T>(entry.size)) {
      ok = Fail(error, entry.name + " 目录信息不符");
      break;
    }
    ok = CheckCurrentEntry(zip, entry, cancel, buffer, error);
  }
  // The archive is closed on every path once it was opened.
  unzClose(zip);
  return ok;
}
