// The notice that smart marking could not tell older from newer files in some groups.
#pragma once

#include <QDialog>

class QCheckBox;

/** "精确标记通知": shown after smart marking met equal times; its check box is stored as `NoSmartMarkingWarnings`. */
class CSmartMarkingNoticeDlg : public QDialog {
  Q_OBJECT

 public:
  /** The settings value that suppresses the notice when non-zero. */
  static constexpr const char* kNoSmartMarkingWarnings = "NoSmartMarkingWarnings";

  explicit CSmartMarkingNoticeDlg(QWidget* parent = nullptr);

  /** True when the user chose not to see the notice again. */
  static bool IsSuppressed();

  QCheckBox* DontShowAgain() const { return m_dontShow; }
  /** Stores the check box however the dialog closes. */
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* m_dontShow;
  bool m_beeped = false;
};
