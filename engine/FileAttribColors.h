// The text colours of result rows by file attribute.
#pragma once

#include "platform/WinRegistry.h"

/** Process-wide attribute colours; read once, written through by each setter. */
class CFileAttribColors {
 public:
  static constexpr COLORREF kDefaultReadOnly = RGB(95, 95, 95);
  static constexpr COLORREF kDefaultHidden = RGB(255, 0, 0);
  static constexpr COLORREF kDefaultSystem = RGB(127, 0, 0);
  static constexpr COLORREF kDefaultCompressed = RGB(0, 0, 255);
  static constexpr COLORREF kDefaultNormal = RGB(0, 0, 0);

  static CFileAttribColors& GetInstance();

  COLORREF ReadOnlyColor() const { return m_readOnly; }
  COLORREF HiddenColor() const { return m_hidden; }
  COLORREF SystemColor() const { return m_system; }
  COLORREF CompressedColor() const { return m_compressed; }
  COLORREF NormalColor() const { return m_normal; }

  void SetReadOnlyColor(COLORREF color);
  void SetHiddenColor(COLORREF color);
  void SetSystemColor(COLORREF color);
  void SetCompressedColor(COLORREF color);
  void SetNormalColor(COLORREF color);
  /** Puts the five default colours into the fields and writes them to the settings. */
  void RestoreDefaults();
  /** Reads the five colours again with their defaults. */
  void Load();

 private:
  CFileAttribColors();
  COLORREF m_readOnly = kDefaultReadOnly;
  COLORREF m_hidden = kDefaultHidden;
  COLORREF m_system = kDefaultSystem;
  COLORREF m_compressed = kDefaultCompressed;
  COLORREF m_normal = kDefaultNormal;
  CWinRegistry m_registry;
};
