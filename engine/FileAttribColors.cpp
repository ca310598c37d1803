/*
 * Keeps the text colours of result rows for five file attributes in one process-wide object, read
 * from the current user's settings under kAppRegKey when GetInstance is first called. Load reads
 * each colour with its default, so a value not yet stored keeps the default. Each setter updates
 * its field and writes the value back at once, so the fields and the settings stay in step without
 * a separate save. RestoreDefaults goes through the setters, so the defaults are stored as well.
 */
#include "engine/FileAttribColors.h"

namespace {
// These are the value names under kAppRegKey; renaming one loses the colour stored under the old
// name.
constexpr const char* kReadOnly = "FileColorReadOnly";
constexpr const char* kHidden = "FileColorHidden";
constexpr const char* kSystem = "FileColorSystem";
constexpr const char* kCompressed = "FileColorCompressed";
constexpr const char* kNormal = "FileColorNormal";
}  // namespace

// A function-local static is built on the first call, and its private constructor runs Load once.
CFileAttribColors& CFileAttribColors::GetInstance() {
  static CFileAttribColors instance;
  return instance;
}

CFileAttribColors::CFileAttribColors() { Load(); }

void CFileAttribColors::Load() {
  // The last argument is the colour used when the setting cannot be read, the same constant the
  // field starts with.
  m_readOnly = m_registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, kReadOnly, kDefaultReadOnly);
  m_hidden = m_registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, kHidden, kDefaultHidden);
  m_system = m_registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, kSystem, kDefaultSystem);
  m_compressed = m_registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, kCompressed, kDefaultCompressed);
  m_normal = m_registry.GetRegColor(HKEY_CURRENT_USER, kAppRegKey, kNormal, kDefaultNormal);
}

void CFileAttribColors::SetReadOnlyColor(COLORREF color) {
  m_readOnly = color;
  m_registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, kReadOnly, color);
}

void CFileAttribColors::SetHiddenColor(COLORREF color) {
  m_hidden = color;
  m_registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, kHidden, color);
}

void CFileAttribColors::SetSystemColor(COLORREF color) {
  m_system = color;
  m_registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, kSystem, color);
}

void CFileAttribColors::SetCompressedColor(COLORREF color) {
  m_compressed = color;
  m_registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, kCompressed, color);
}

void CFileAttribColors::SetNormalColor(COLORREF color) {
  m_normal = color;
  m_registry.SetRegColor(HKEY_CURRENT_USER, kAppRegKey, kNormal, color);
}

// The defaults are written as values rather than the settings being removed.
void CFileAttribColors::RestoreDefaults() {
  SetReadOnlyColor(kDefaultReadOnly);
  SetHiddenColor(kDefaultHidden);
  SetSystemColor(kDefaultSystem);
  SetCompressedColor(kDefaultCompressed);
  SetNormalColor(kDefaultNormal);
}
