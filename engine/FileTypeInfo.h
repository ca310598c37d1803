// One entry of the file-type statistics: an extension's file and duplicate counts and sizes.
#pragma once

#include <cstdint>
#include <string>

/** Counts and sizes of the files of one lower-cased extension (with its dot; empty for none). */
class CFileTypeInfo {
 public:
  /** A new entry for `extension` with every number 0 and no type name yet. */
  explicit CFileTypeInfo(std::string extension) : m_extension(std::move(extension)) {}

  const std::string& GetExtension() const { return m_extension; }
  /** The desktop's type name of the extension, asked for once and then kept ("unknown" when none). */
  const std::string& GetTypeName();
  int64_t GetTotalSize() const { return m_totalSize; }
  int64_t GetDupSize() const { return m_dupSize; }
  int32_t GetFileCount() const { return m_fileCount; }
  int32_t GetDupCount() const { return m_dupCount; }

  /** File count as a grouped number. */
  std::string GetFileCountText() const;
  /** Duplicate count as a grouped number. */
  std::string GetDupCountText() const;
  /** Duplicate size as a percentage of the total size; 0 when the total is 0. */
  double GetDupSizePercent() const;

  /** Counts one more file of `size` bytes. */
  void AddFile(int64_t size);
  /** Counts one file of `size` bytes less (one that no longer exists); the numbers never drop below 0. */
  void RemoveFile(int64_t size);
  /** Counts `count` more duplicates holding `size` bytes. */
  void AddDuplicate(int64_t size, int32_t count);
  /** Duplicate count and size to 0; file numbers and the type name stay. */
  void ResetDuplicates();

 private:
  std::string m_extension;
  std::string m_typeName;
  int64_t m_totalSize = 0;
  int64_t m_dupSize = 0;
  int32_t m_fileCount = 0;
  int32_t m_dupCount = 0;
};
