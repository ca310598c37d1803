// The export dialog: writes a report of the duplicates as HTML, CSV or XML, also unattended from the command line.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/ReportExport.h"
#include "platform/Preference.h"
#include "reports/ReportColumnMask.h"

class CUnattendedRun;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/**
 * The modal dialog "导出重复文件报告": format, target file, columns and three options. Each export
 * runs on the dialog's own report worker with a writer of the chosen format. Closing the dialog while a report is
 * being written (its Close button, Escape, the window's close) asks first: the report is stopped, and the dialog
 * closes once it has, leaving nothing of it, or it is written on with the dialog open. Its choices are kept in the
 * settings when it closes. After the first scan of a run started with `project` and a report option, the dialog takes
 * format and target from the command line, exports by itself and closes; such a run changes no stored choice.
 */
class CExportDlg : public QDialog {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_RADIO_HTML = 1078,
    IDC_RADIO_CSV = 1079,
    IDC_RADIO_XML = 1080,
    IDC_HINT = 1023,
    IDC_EDIT_PATH = 1077,
    IDC_COL_NAME = 1142,
    IDC_COL_SIZE = 1143,
    IDC_COL_ALLOCATED = 1144,
    IDC_COL_MODIFIED = 1145,
    IDC_COL_HASH = 1146,
    IDC_COL_OWNER = 1147,
    IDC_COL_FOLDER = 1148,
    IDC_COL_TYPE = 1172,
    IDC_OPEN_REPORT = 1081,
    IDC_WARN_EXISTS = 1164,
    IDC_AUTO_CLOSE = 1083,
    IDC_BUTTON_EXPORT = 1076,
    IDC_BUTTON_CANCEL = 1089,
    IDC_BUTTON_HELP = 1133,
    IDC_BUTTON_CLOSE = 1,
  };

  /** How the last export of the dialog ended. */
  using EOutcome = CReportExport::EOutcome;

  /** The settings values of the dialog. */
  static constexpr const char* kExportCols = CReportExport::kExportCols;
  static constexpr const char* kAutoClose = "AutoCloseExportDlg";
  static constexpr const char* kWarnTargetPathExists = "WarnTargetPathExists";
  static constexpr const char* kExportPath = "ExportPath";
  static constexpr const char* kExportOpenReport = "ExportOpenReport";
  /** The wait before an unattended export starts (none in a run given `exit`). */
  static constexpr int kUnattendedDelayMs = 500;

  /** Builds the dialog; `commandLine` (may be null) is read for an unattended export. */
  explicit CExportDlg(QWidget* parent = nullptr, CUnattendedRun* commandLine = nullptr);
  /**
   * Keeps the choices (not in an unattended run); a report still being written (the program ends while the dialog
   * is open) is stopped and awaited, and nothing of it is left.
   */
  ~CExportDlg() override;

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;
  /** True when the dialog took its format and target from the command line. */
  bool IsUnattended() const { return m_unattended; }
  /** The wait before the unattended export starts, in milliseconds. */
  int UnattendedDelay() const { return m_unattendedTimer.interval(); }
  /** True while an export runs. */
  bool IsExporting() const { return m_report.IsRunning(); }
  EOutcome GetOutcome() const { return m_outcome; }
  /** The outcome once the worker is done with the report, for a caller whose event loop ended (a signal):
   *  a report still running is stopped and waited for (CReportExport::Conclude). */
  EOutcome Conclude();
  /** Why the last export failed; empty otherwise. */
  const QString& GetErrorText() const { return m_errorText; }

  /** Checks the choices and starts one export; false when nothing was started. */
  bool StartExport();
  /** The column mask of the ticked boxes, and ticks the boxes of a mask. */
  ReportColumnMask GetColumnChecks() const;
  void SetColumnChecks(ReportColumnMask mask);
  /** Picks a format: the browse button's default name and filter, and the path's extension. */
  void SelectHtml();
  void SelectCsv();
  void SelectXml();

 signals:
  /** An export has ended (written, failed or cancelled). */
  void exportFinished();

 protected:
  /**
   * Closes the dialog with `result`; while a report is being written it first asks whether to stop it, and on a
   * yes closes once the stopped export has ended.
   */
  void done(int result) override;

 private:
  void BuildControls();
  bool ApplyCommandLine();
  void OnExportFinished();
  void OnCancel();
  void OnBrowse();
  void OpenReport();
  void SelectFormat(int radioId);
  void RefuseUnattended(const QString& reason);
  /** Asks whether the report being written is to be stopped so that the dialog can close; true for yes. */
  bool AskToStopExport();
  void SaveChoices();

  CUnattendedRun* m_commandLine;
  std::map<int, QWidget*> m_controls;
  std::map<int, QCheckBox*> m_columns;
  QLineEdit* m_path = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_cancel = nullptr;
  QCheckBox* m_openReport = nullptr;
  QCheckBox* m_warnExists = nullptr;
  QCheckBox* m_autoClose = nullptr;
  QString m_defaultName;
  QString m_filter;
  CReportExport m_report{this};
  QTimer m_unattendedTimer;
  bool m_unattended = false;
  bool m_choicesSaved = false;
  /** The result the dialog closes with once the export it stopped has ended; none while no close waits. */
  std::optional<int> m_closeWhenStopped;
  EOutcome m_outcome = EOutcome::NotRun;
  QString m_errorText;
  // The choices kept in the settings, read when the dialog is made.
  CPreference<ReportColumnMask> m_storedColumns{kExportCols, kAllReportColumns};
  CPreference<bool> m_storedAutoClose{kAutoClose, false};
  CPreference<bool> m_storedWarnExists{kWarnTargetPathExists, true};
  CPreference<std::string> m_storedPath{kExportPath, std::string()};
  CPreference<bool> m_storedOpenReport{kExportOpenReport, true};
};
