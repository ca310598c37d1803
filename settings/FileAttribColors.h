// The text colours of result rows by file attribute.
#pragma once

#include <cstdint>

#include "platform/Preference.h"

/** Process-wide attribute colours; read once, written through by each setter. */
class CFileAttribColors {
 public:
  static constexpr COLORREF kDefaultReadOnly = RGB(95, 95, 95);
  static constexpr COLORREF kDefaultHidden = RGB(255, 0, 0);
  static constexpr COLORREF kDefaultSystem = RGB(127, 0, 0);
  static constexpr COLORREF kDefaultCompressed = RGB(0, 0, 255);
  static constexpr COLORREF kDefaultNormal = RGB(0, 0, 0);

  static CFileAttribColors& GetInstance();

  COLORREF ReadOnlyColor() const { return m_readOnly.Get(); }
  COLORREF HiddenColor() const { return m_hidden.Get(); }
  COLORREF SystemColor() const { return m_system.Get(); }
  COLORREF CompressedColor() const { return m_compressed.Get(); }
  COLORREF NormalColor() const { return m_normal.Get(); }
  /**
   * The colour of a file with `attributes` (FILE_ATTRIBUTE_* bits; INVALID_FILE_ATTRIBUTES when they cannot be
   * read): compressed first, then hidden, read-only and system; else the plain-file colour.
   */
  COLORREF ColorOf(uint32_t attributes) const;

  void SetReadOnlyColor(COLORREF color) { m_readOnly.Set(color); }
  void SetHiddenColor(COLORREF color) { m_hidden.Set(color); }
  void SetSystemColor(COLORREF color) { m_system.Set(color); }
  void SetCompressedColor(COLORREF color) { m_compressed.Set(color); }
  void SetNormalColor(COLORREF color) { m_normal.Set(color); }
  /** Puts the five default colours into the fields and writes them to the settings. */
  void RestoreDefaults();
  /** Reads the five colours again with their defaults. */
  void Load();

 private:
  CFileAttribColors() = default;
  CColorPreference m_readOnly{"FileColorReadOnly", kDefaultReadOnly};
  CColorPreference m_hidden{"FileColorHidden", kDefaultHidden};
  CColorPreference m_system{"FileColorSystem", kDefaultSystem};
  CColorPreference m_compressed{"FileColorCompressed", kDefaultCompressed};
  CColorPreference m_normal{"FileColorNormal", kDefaultNormal};
};
