// What the properties pane shows about one file: path, sizes, times, attributes and version texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/FileVersionInfo.h"

/** One attribute that the properties name: its label in the text, its label in the pane, its bit. */
struct PropertyAttribute {
  const char* textLabel;
  const char* paneLabel;
  uint32_t bit;
};

/** The attributes the properties name, in the order they are listed. */
extern const std::array<PropertyAttribute, 9> kPropertyAttributes;
/** Every bit of kPropertyAttributes. */
inline constexpr uint32_t kPropertyAttributeMask = 0x5B27;

/** The text standing for a program that cannot be found. */
inline constexpr const char* kUnknownProgram = "未知程序";

/**
 * The properties of one file, read by Load. The version resource's texts are
 * inherited; the rest is the file's own status. A time that the file system does not keep is -1.
 */
class CFileProperties : public CFileVersionInfo {
 public:
  /**
   * Reads the file's status and version resource. Answers false, leaving the record as it was,
   * when the file cannot be examined (it vanished, or a folder on its path cannot be searched).
   */
  bool Load(const std::string& path);

  /** The file name with its extension. */
  std::string GetFileNameText() const;
  /** The full path. */
  const std::string& GetFilePath() const { return m_path; }
  /** The type name of the path's extension. */
  std::string GetTypeName() const;
  /** The name of the program that opens the file, or "未知程序". */
  std::string GetOpensWith() const;
  /** The size in the size display setting's unit. */
  std::string GetSizeText() const;
  /** The size on disk in the size display setting's unit. */
  std::string GetSizeOnDiskText() const;
  /** The creation time with the time of day; "unknown" when the file system keeps none. */
  std::string GetCreatedText() const;
  /** The last-write time with the time of day. */
  std::string GetModifiedText() const;
  /** The last-access time with the time of day. */
  std::string GetAccessedText() const;

  /** True when the file's version resource was read. */
  bool HasVersion() const { return m_hasVersion; }
  /** True when the attribute word could be read. */
  bool HasAttributes() const;
  /** True when the attribute word is known and holds `bit`. */
  bool HasAttribute(uint32_t bit) const { return HasAttributes() && (m_attributes & bit) != 0; }
  /** True when at least one attribute of kPropertyAttributes is set. */
  bool HasNamedAttributes() const { return HasAttribute(kPropertyAttributeMask); }
  /** The attribute word (INVALID_FILE_ATTRIBUTES when unknown). */
  uint32_t GetAttributes() const { return m_attributes; }
  /** The size in bytes. */
  int64_t GetSize() const { return m_size; }
  /** The size rounded up to whole clusters of the process-wide cluster size. */
  int64_t GetSizeOnDisk() const { return m_sizeOnDisk; }
  /** The creation time in seconds since 1970, -1 when the file system keeps none. */
  int64_t GetCreated() const { return m_created; }
  /** The last-write time in seconds since 1970. */
  int64_t GetModified() const { return m_modified; }
  /** The last-access time in seconds since 1970. */
  int64_t GetAccessed() const { return m_accessed; }

 private:
  int64_t m_size = 0;
  int64_t m_sizeOnDisk = 0;
  std::string m_path;
  bool m_hasVersion = false;
  uint32_t m_attributes = 0;
  int64_t m_created = -1;
  int64_t m_modified = -1;
  int64_t m_accessed = -1;
};
