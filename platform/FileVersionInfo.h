// The version resource of a program file: its fixed version numbers and its twelve standard texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PeVersionResource.h"

/** The fixed part of a version resource, thirteen 32-bit fields in the resource's order. */
struct VsFixedFileInfo {
  uint32_t signature = 0;
  uint32_t strucVersion = 0;
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
  uint32_t productVersionMS = 0;
  uint32_t productVersionLS = 0;
  uint32_t fileFlagsMask = 0;
  uint32_t fileFlags = 0;
  uint32_t fileOS = 0;
  uint32_t fileType = 0;
  uint32_t fileSubtype = 0;
  uint32_t fileDateMS = 0;
  uint32_t fileDateLS = 0;
};

/**
 * Reads the version resource of a PE program file (.exe, .dll) once and holds what it gives.
 * The texts come from the translation that suits the user best: the user's language, the same
 * primary language, neutral, English, else the first one listed. Other files have none.
 */
class CFileVersionInfo {
 public:
  /** One language and code page of the translation table. */
  struct Translation {
    uint16_t language;
    uint16_t codePage;
  };

  CFileVersionInfo();
  virtual ~CFileVersionInfo() = default;

  /** The fixed information all zero, every text empty. */
  virtual void Reset();

  /** True when the file has a version resource that could be read (texts for the user's language). */
  bool Read(const std::string& path);
  /** As Read, choosing the texts for the language id `userLangId`. */
  bool Read(const std::string& path, uint16_t userLangId);
  /** As Read, on an image given by its reader. */
  bool ReadImage(const ImageReader& read, uint16_t userLangId);

  /** Index of the first entry of `table` with `language`, then (if asked) with its primary language; -1 if none. */
  static int FindTranslation(const std::vector<Translation>& table, uint16_t language, bool primaryToo);
  /** The entry of `table` to read texts from for a user of `userLangId`; -1 for an empty table. */
  static int ChooseTranslation(const std::vector<Translation>& table, uint16_t userLangId);

  /** Part 0 to 3 of the file version (3 is the major version); 0 for any other index. */
  uint16_t GetFileVersionPart(int index) const;
  /** Part 0 to 3 of the product version (3 is the major version); 0 for any other index. */
  uint16_t GetProductVersionPart(int index) const;
  uint32_t GetFileFlagsMask() const { return m_fixed.fileFlagsMask; }
  uint32_t GetFileFlags() const { return m_fixed.fileFlags; }
  uint32_t GetFileOS() const { return m_fixed.fileOS; }
  uint32_t GetFileType() const { return m_fixed.fileType; }
  uint32_t GetFileSubtype() const { return m_fixed.fileSubtype; }
  /** The file date as seconds since 1970 (0 when the resource gives none). */
  int64_t GetFileDate() const;
  const VsFixedFileInfo& GetFixedInfo() const { return m_fixed; }

  std::string GetCompanyName() const { return m_texts[kCompanyName]; }
  std::string GetFileDescription() const { return m_texts[kFileDescription]; }
  std::string GetFileVersion() const { return m_texts[kFileVersion]; }
  std::string GetInternalName() const { return m_texts[kInternalName]; }
  std::string GetLegalCopyright() const { return m_texts[kLegalCopyright]; }
  std::string GetOriginalFileName() const { return m_texts[kOriginalFileName]; }
  std::string GetProductName() const { return m_texts[kProductName]; }
  std::string GetProductVersion() const { return m_texts[kProductVersion]; }
  std::string GetComments() const { return m_texts[kComments]; }
  std::string GetLegalTrademarks() const { return m_texts[kLegalTrademarks]; }
  std::string GetPrivateBuild() const { return m_texts[kPrivateBuild]; }
  std::string GetSpecialBuild() const { return m_texts[kSpecialBuild]; }

 private:
  enum TextIndex {
    kCompanyName,
    kFileDescription,
    kFileVersion,
    kInternalName,
    kLegalCopyright,
    kOriginalFileName,
    kProductName,
    kProductVersion,
    kComments,
    kLegalTrademarks,
    kPrivateBuild,
    kSpecialBuild,
    kTextCount
  };

  VsFixedFileInfo m_fixed;
  std::string m_texts[kTextCount];
};
