// The notice that the results are filtered, with "do not show again".
#pragma once

#include <QDialog>

class QCheckBox;

/** A small modal notice; when it closes, its check box is stored as `NoFilterWarnings`. */
class CFilterNoticeDlg : public QDialog {
  Q_OBJECT

 public:
  /** The settings value that suppresses the notice when non-zero. */
  static constexpr const char* kNoFilterWarnings = "NoFilterWarnings";

  explicit CFilterNoticeDlg(QWidget* parent = nullptr);

  /** True when the user chose not to see the notice again. */
  static bool IsSuppressed();

  QCheckBox* DontShowAgain() const { return m_dontShow; }
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* m_dontShow;
  bool m_beeped = false;
};
