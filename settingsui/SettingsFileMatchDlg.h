// The "File Matching" page of the project settings: what makes two files duplicates and which hash is used.
#pragma once

#include <QWidget>

#include "engine/ContentHash.h"
#include "engine/FileMatchOptions.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;

/**
 * Four comparison check boxes and four hash radios over a project's match options. Content can
 * only be compared together with sizes: the contents box is enabled only while sizes is checked.
 */
class CSettingsFileMatchDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CSettingsFileMatchDlg(QWidget* parent = nullptr);

  /** Shows `options`; a hash type that is none of the four shows as CRC32. */
  void LoadFromSettings(const CFileMatchOptions& options);
  /** Writes the check states (1 or 0) and the chosen hash type into `options`. */
  void SaveToSettings(CFileMatchOptions& options) const;
  /** True when at least one comparison is checked; else says so and answers false. */
  bool Validate();
  /** Enables the contents box exactly while sizes is checked, and unchecks it otherwise. */
  void UpdateContentsCheck();

  QCheckBox* NamesCheck() const { return m_names; }
  QCheckBox* SizesCheck() const { return m_sizes; }
  QCheckBox* LastModCheck() const { return m_lastMod; }
  QCheckBox* ContentsCheck() const { return m_contents; }
  /** The radio of hash type 0 CRC32, 1 MD5, 2 ADLER32 or 3 SHA1. */
  QRadioButton* HashRadio(HashType hashType) const;

 private:
  QCheckBox* m_names;
  QCheckBox* m_sizes;
  QCheckBox* m_lastMod;
  QCheckBox* m_contents;
  QButtonGroup* m_hashes;
};
