// The scan events dialog: every event of the last scan or import with its severity, and saving them to a file.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <string>

class QPlainTextEdit;
class QTreeWidget;

/**
 * A modal list of the scan event log as it stands when the dialog opens: the event text and its
 * severity, the selected event in full below, and "保存(&S)..." to write the events to a text file.
 */
class CScanErrorDlg : public QDialog {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_BUTTON_DONE = 1,
    IDC_LIST_EVENTS = 1097,
    IDC_BUTTON_SAVE = 1098,
    IDC_EDIT_DETAILS = 1099,
  };
  /** The file name the save dialog suggests. */
  static constexpr const char* kDefaultFileName = "ScanErrs.txt";

  /** Fills the list from the scan event log and selects its first event. */
  explicit CScanErrorDlg(QWidget* parent = nullptr);

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;

  /** Writes the events of the log to `path`; false with the reason in `error` when it cannot. */
  static bool WriteEventFile(const std::string& path, std::string* error);

 public slots:
  /** Asks for a file and writes the events to it; a failure is shown and the dialog stays. */
  void OnSave();

 private:
  void FillList();
  void OnSelectionChanged();

  QTreeWidget* m_list = nullptr;
  QPlainTextEdit* m_details = nullptr;
  std::map<int, QWidget*> m_controls;
};
