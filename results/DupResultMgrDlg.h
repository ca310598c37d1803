// The result manager: the dialog through which the marked files are moved, deleted or zipped.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "fileops/LastCopyGuard.h"
#include "fileops/MarkedFile.h"
#include "fileops/MarkedFilesAction.h"
#include "fileops/ProtectionChecks.h"
#include "fileops/ShellFileOp.h"
#include "platform/Preference.h"
#include "results/ResultMgrMode.h"

class CResultFileListModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

/**
 * "重复结果管理器": lists the marked files with their read-only and system-file flags (a file that is gone
 * says "文件已不存在" there instead), lets the user drop entries, takes the move folder or the ZIP path and the
 * options, confirms the switchable protection warnings and the last-copy guard, runs one action and reports how
 * it went, with the files left alone.
 * It ends Accepted after an action ran (so the view drops the files that are gone), Rejected after a
 * cancel or a stopped ZIP run (reported as a stop: no archive written, no original touched). The targets
 * and the two options are stored at every close.
 */
class CDupResultMgrDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kMoveDestValue = "ResultMoveDestPath";
  static constexpr const char* kZipDestValue = "ResultZipDestPath";
  static constexpr const char* kDelUseRecycleValue = "ResultDelUseRecycle";
  static constexpr const char* kZipDelOriginalsValue = "ResultZipDelOriginals";
  /** The help topic of the dialog. */
  static constexpr int kHelpContextId = 1230;

  /** Takes the files; reads the stored targets and options. */
  CDupResultMgrDlg(EResultMgrMode mode, std::vector<CMarkedFile> files, QWidget* parent = nullptr);

  /** Where the help button goes (the frame installs the help window); without one it does nothing. */
  static void SetHelpHandler(std::function<void(int contextId)> handler);

  EResultMgrMode Mode() const { return m_mode; }
  /** Selects a mode as its radio button does. */
  void SetMode(EResultMgrMode mode);
  const std::vector<CMarkedFile>& Files() const { return m_files; }
  QTableView* FileList() const { return m_list; }
  QLineEdit* MoveTargetEdit() const { return m_moveTarget; }
  QLineEdit* ZipTargetEdit() const { return m_zipTarget; }
  QCheckBox* RecycleCheck() const { return m_recycle; }
  QCheckBox* ZipDeleteOriginalsCheck() const { return m_zipDeleteOriginals; }
  /** The text of the total box. */
  QString TotalText() const;

  /**
   * The run button: validates, checks the files (protection, last copies) and runs a move or delete off the
   * GUI thread behind a progress dialog with Stop, confirms, reports, and ends when an action ran.
   */
  void OnGo();
  /** Removes the selected entries from the dialog's list (not from the results). */
  void OnRemoveSelected();
  /** Enables the targets and options of the mode and moves the focus into its target. */
  void UpdateControls();
  /** Checks the target of the mode; shows why it is not usable and answers false then. */
  bool ValidateTarget();

 protected:
  void done(int result) override;

 private:
  void CreateControls();
  void BrowseMoveTarget();
  void BrowseZipTarget();
  void RefreshFileList();
  /** True when the action of the mode deletes or moves files. */
  bool RemovesFiles() const;
  /**
   * Shows the switchable warning for the mode and what the protection tests found, when one applies, with
   * Yes and No; true when none applies or the user answered Yes.
   */
  bool ConfirmWarnings(const CProtectionFindings& findings);
  /**
   * Asks about the groups that would lose their last copy; answers false when the user cancelled, else
   * the list to act on in `files` (every listed file, or those of the other groups).
   */
  bool ConfirmLastCopies(const CEndangeredFiles& endangered, std::vector<CMarkedFile>& files);
  /** Runs the action: a move or delete on a worker behind the progress dialog, a ZIP through its own dialog. */
  bool RunAction(CMarkedFilesAction& action, const std::vector<CMarkedFile>& files);
  void ReportOutcome(const CMarkedFilesAction& action, size_t listed);
  std::string TargetText() const;

  EResultMgrMode m_mode;
  std::vector<CMarkedFile> m_files;
  bool m_replaceExistingZip = false;
  // The targets and options kept in the settings, read when the dialog is made and written when it closes.
  CPreference<std::string> m_storedMoveTarget{kMoveDestValue, std::string()};
  CPreference<std::string> m_storedZipTarget{kZipDestValue, std::string()};
  CPreference<bool> m_storedRecycle{kDelUseRecycleValue, true};
  CPreference<bool> m_storedZipDeleteOriginals{kZipDelOriginalsValue, false};
  CResultFileListModel* m_model = nullptr;
  QTableView* m_list = nullptr;
  QLabel* m_total = nullptr;
  QLineEdit* m_moveTarget = nullptr;
  QLineEdit* m_zipTarget = nullptr;
  QPushButton* m_moveBrowse = nullptr;
  QPushButton* m_zipBrowse = nullptr;
  QCheckBox* m_zipDeleteOriginals = nullptr;
  QCheckBox* m_recycle = nullptr;
  QButtonGroup* m_modes = nullptr;
};
