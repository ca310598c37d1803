// The text colours of result rows by file attribute.
#include "settings/FileAttribColors.h"

#include "platform/FileAttributes.h"

CFileAttribColors& CFileAttribColors::GetInstance() {
  static CFileAttribColors instance;
  return instance;
}

COLORREF CFileAttribColors::ColorOf(uint32_t attributes) const {
  // INVALID_FILE_ATTRIBUTES has every bit set, so it must be tested before the bit checks, or it
  // would match the compressed test.
  if (attributes == INVALID_FILE_ATTRIBUTES) return NormalColor();
  // The order of the tests sets the precedence: a file that is both hidden and read-only gets the
  // hidden colour.
  if (attributes & FILE_ATTRIBUTE_COMPRESSED) return CompressedColor();
  if (attributes & FILE_ATTRIBUTE_HIDDEN) return HiddenColor();
  if (attributes & FILE_ATTRIBUTE_READONLY) return ReadOnlyColor();
  if (attributes & FILE_ATTRIBUTE_SYSTEM) return SystemColor();
  return NormalColor();
}

void CFileAttribColors::Load() {
  for (CColorPreference* color : {&m_readOnly, &m_hidden, &m_system, &m_compressed, &m_normal}) color->Reload();
}

void CFileAttribColors::RestoreDefaults() {
  // Every colour goes through Set, even one already at its default, so all five are written to the
  // settings.
  for (CColorPreference* color : {&m_readOnly, &m_hidden, &m_system, &m_compressed, &m_normal})
    color->Set(color->Default());
}
