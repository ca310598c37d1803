// Step 1 of the new-project wizard: the scan template that decides what makes files duplicates.
#pragma once

#include <QWizardPage>

class QFrame;

/** Three templates (quick, checksum, strong checksum), chosen by clicking their titles. */
class CWizardPropPageTemplates : public QWizardPage {
  Q_OBJECT

 public:
  static constexpr int kQuickScan = 0;     ///< names and sizes
  static constexpr int kChecksumScan = 1;  ///< names, sizes and CRC32 contents
  static constexpr int kStrongScan = 2;    ///< sizes and MD5 contents

  explicit CWizardPropPageTemplates(QWidget* parent = nullptr);

  /** The chosen template (1 when the page is made). */
  int ChosenTemplate() const { return m_chosen; }
  /** Click on the title of the quick scan. */
  void OnQuickScanClicked();
  /** Click on the title of the checksum scan. */
  void OnChecksumScanClicked();
  /** Click on the title of the strong checksum scan. */
  void OnStrongScanClicked();
  /** Draws the box around the chosen template only (none for a number outside 0 to 2). */
  void UpdateTemplateFrames();

  /** The box of template 0, 1 or 2. */
  QFrame* TemplateFrame(int index) const { return m_frames[index]; }

 private:
  void Choose(int chosen);

  int m_chosen = kChecksumScan;
  QFrame* m_frames[3];
};
