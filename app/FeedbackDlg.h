// The feedback dialog: invites the user to write and offers two mail links.
#pragma once

#include <QDialog>

class QLabel;

/** Small modal dialog with a feedback link and an error-report link (mailto:). */
class CFeedbackDlg : public QDialog {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_LINK_FEEDBACK = 1105,
    IDC_LINK_ERROR_REPORT = 1106,
    IDC_BUTTON_DONE = 1,
  };

  /** The maker's mail addresses. */
  static constexpr const char* kFeedbackAddress = "feedback@geminor.org";
  static constexpr const char* kErrorReportAddress = "bugs@geminor.org";

  explicit CFeedbackDlg(QWidget* parent = nullptr);

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;

 private:
  QLabel* MakeLink(const char* address);

  QLabel* m_feedback;
  QLabel* m_errorReport;
  QWidget* m_done;
};
