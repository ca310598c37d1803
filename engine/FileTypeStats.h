// The process-wide statistics by file extension: files counted by the scan or import, and duplicates.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/FileTypeInfo.h"

/**
 * Entries by lower-cased extension, walked in byte order (files without an extension first).
 * Not locked: one operation writes while nobody reads, and readers walk on the GUI thread after
 * the operation has ended.
 */
class CFileTypeStats {
 public:
  static CFileTypeStats& GetInstance();

  /** Counts one file (a bare name or a path) of `size` bytes under its lower-cased extension; allocates
   *  nothing unless the extension is new. */
  void AddFile(std::string_view fileName, int64_t size);
  /** Takes a file counted by AddFile out of the counts of its extension again (it no longer exists); an
   *  extension without an entry is ignored, and the entry stays. */
  void RemoveFile(std::string_view fileName, int64_t size);
  /** Adds to the duplicate totals of an existing entry; an extension without an entry is ignored. */
  void AddDuplicate(const std::string& extension, int64_t size, int32_t count);
  /** The entry of an extension already in lower case, or null. */
  CFileTypeInfo* Lookup(const std::string& extension);
  /** Deletes every entry. */
  void Clear();
  /** Exchanges the entries with `other`; both cursors are put at the end. */
  void Swap(CFileTypeStats& other);
  /** Duplicate counts and sizes of every entry to 0; file numbers and type names stay. */
  void ResetDuplicates();
  /** The number of entries. */
  size_t GetCount() const { return m_entries.size(); }

  /** Puts the shared cursor on the first entry. */
  void MoveFirst();
  /** The entry under the cursor, moving the cursor on; null at the end. */
  CFileTypeInfo* GetNext();

  /** The extension of a name or path (from the last dot of its last component, at most 255 bytes), ASCII
   *  letters lower-cased. */
  static std::string ExtensionKey(std::string_view fileName);

 private:
  /** The longest extension kept. */
  static constexpr size_t kMaxExtension = 255;
  /** Writes the extension key into `buffer` and answers it. */
  static std::string_view ExtensionKeyInto(std::string_view fileName, char (&buffer)[kMaxExtension]);

  using Entries = std::map<std::string, std::unique_ptr<CFileTypeInfo>, std::less<>>;
  Entries m_entries;
  Entries::iterator m_cursor = m_entries.end();
};
