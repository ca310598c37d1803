// A notice with "do not show this again": what it says, and where the user's choice is kept.
#pragma once

#include <QDialog>

class QCheckBox;

/** What one notice says, and the settings value that suppresses it when non-zero. */
struct SNotice {
  const char* title;
  const char* text;
  const char* settingsValue;
};

/**
 * A small modal notice: the information icon, the notice's text, the check box "下次不再显示这个通知" and OK.
 * It beeps when it is first shown; however it closes, its check box is stored under the notice's settings
 * value (1 ticked, 0 not).
 */
class CNoticeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CNoticeDlg(const SNotice& notice, QWidget* parent = nullptr);

  /** True when the user chose not to see `notice` again. */
  static bool IsSuppressed(const SNotice& notice);

  QCheckBox* DontShowAgain() const { return m_dontShow; }
  /** Stores the check box however the dialog closes. */
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const char* m_settingsValue;
  QCheckBox* m_dontShow;
  bool m_beeped = false;
};
