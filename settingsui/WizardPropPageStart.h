// Step 4 of the new-project wizard: the advanced scan options, then Finish.
#pragma once

#include <QWizardPage>

class QCheckBox;

/** Four scan switches: system and hidden items, subfolders, zero-length files. */
class CWizardPropPageStart : public QWizardPage {
  Q_OBJECT

 public:
  explicit CWizardPropPageStart(QWidget* parent = nullptr);

  /** Finish: takes the four check states (1 or 0). */
  bool validatePage() override;

  /** The switches taken by Finish; their values when the page is made until then. */
  int SearchSystemFolders() const { return m_searchSystem; }
  int SearchHiddenFilesFolders() const { return m_searchHidden; }
  int SearchSubFolders() const { return m_searchSubFolders; }
  int SkipZeroLengthFiles() const { return m_skipZeroLength; }

  QCheckBox* SystemCheck() const { return m_system; }
  QCheckBox* HiddenCheck() const { return m_hidden; }
  QCheckBox* SubFoldersCheck() const { return m_subFolders; }
  QCheckBox* ZeroLengthCheck() const { return m_zeroLength; }

 private:
  int m_searchSystem = 0;
  int m_searchHidden = 0;
  int m_searchSubFolders = 1;
  int m_skipZeroLength = 1;
  QCheckBox* m_system;
  QCheckBox* m_hidden;
  QCheckBox* m_subFolders;
  QCheckBox* m_zeroLength;
};
