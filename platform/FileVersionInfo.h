// The version resource of a program file: the standard texts that the properties pane shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PeVersionResource.h"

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

  /** Every text empty. */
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

  /** The texts of the chosen translation; empty when the resource has none. */
  std::string GetCompanyName() const { return m_texts[kCompanyName]; }
  std::string GetFileDescription() const { return m_texts[kFileDescription]; }
  std::string GetFileVersion() const { return m_texts[kFileVersion]; }
  std::string GetLegalCopyright() const { return m_texts[kLegalCopyright]; }
  std::string GetProductVersion() const { return m_texts[kProductVersion]; }
  std::string GetComments() const { return m_texts[kComments]; }

 private:
  enum TextIndex {
    kCompanyName,
    kFileDescription,
    kFileVersion,
    kLegalCopyright,
    kProductVersion,
    kComments,
    kTextCount
  };

  std::string m_texts[kTextCount];
};
