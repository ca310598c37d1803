// The dialog that reads an XML duplicate report back in place of a scan.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "engine/IHubReceiver.h"
#include "platform/Preference.h"
#include "reports/XmlImportThread.h"

class CBusyProgressCtrl;
class QLineEdit;
class QPushButton;
class QToolButton;

/**
 * Takes the report's path (kept as LastImportPath), starts the import worker, shows a busy animation
 * while it reads (and only then: an idle dialog runs no timer) and lets the user cancel; the results
 * stay as they are until the read ends. Then, when the document was a report, what was read takes
 * the results' place (see CXmlImportThread::CommitImport), its files are added to the duplicate totals of the file-type
 * statistics (also after a cancel or a failure: the groups kept are the results), and
 * WM_OPERATION_FINISHED goes out for an import with its outcome (completed, cancelled or failed, as
 * a scan's), so that the views show the groups that were read; a failure is shown with
 * its first error. A document that is not a report is refused with a message and changes nothing; when the
 * XML parser module cannot be loaded, its message (which file, where it belongs) is the only one shown.
 * Escape during a read cancels it and closes once the worker has stopped; the window's close button
 * is ignored during a read.
 */
class CImportXMLDlg : public QDialog, public IHubReceiver {
  Q_OBJECT

 public:
  /** The dialog on the process-wide model; the worker is started at once (a failure is shown). */
  explicit CImportXMLDlg(QWidget* parent = nullptr);
  /** The dialog with its own worker (tests); `list` and `stats` are the worker's model. */
  CImportXMLDlg(QWidget* parent, std::unique_ptr<CXmlImportThread> worker, CDupList& list, CFileTypeStats& stats);
  ~CImportXMLDlg() override;

  /** What the Help button does; without one the button is hidden. */
  void SetHelpHandler(std::function<void()> handler);

  /** Starts reading the path in the edit (the Import button); an empty path does nothing. */
  void OnImport();
  /** Cancels the running read (the Cancel button). */
  void OnCancelImport();
  /** True from a started read until its end has been handled. */
  bool IsImporting() const { return m_importing; }
  /** True when the worker became ready when the dialog opened. */
  bool IsWorkerReady() const { return m_workerReady; }
  /** The worker that reads the report (tests hold it at a chosen group). */
  CXmlImportThread& Worker() const { return *m_worker; }

  QLineEdit* PathEdit() const { return m_pathEdit; }
  QPushButton* ImportButton() const { return m_importButton; }
  QPushButton* CancelButton() const { return m_cancelButton; }
  QPushButton* CloseButton() const { return m_closeButton; }
  /** The busy animation, which runs while a read does and stands still otherwise. */
  CBusyProgressCtrl* BusyAnimation() const { return m_busyAnimation; }

  void OnHubMessage(const HubMessage& message) override;

 public slots:
  /** Escape: a running read is cancelled and awaited first. */
  void reject() override;
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void StartWorker();
  void OnBrowse();
  void SetImporting(bool importing);
  /** Handles the end of a read: statistics, WM_OPERATION_FINISHED, the failure message when `interactive`. */
  void FinishImport(bool cancelled, bool interactive);
  /** Cancels a running read and waits until the worker has stopped, then finishes it without messages. */
  void CancelAndWait();

  std::unique_ptr<CXmlImportThread> m_worker;
  CDupList& m_list;
  CFileTypeStats& m_stats;
  std::function<void()> m_help;
  bool m_importing = false;
  bool m_workerReady = false;
  QString m_importedPath;  ///< the report being read, as the user gave it (named in a failure message)

  QLineEdit* m_pathEdit = nullptr;
  QToolButton* m_browseButton = nullptr;
  CBusyProgressCtrl* m_busyAnimation = nullptr;
  QPushButton* m_importButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
  QPushButton* m_helpButton = nullptr;
  QPushButton* m_closeButton = nullptr;
  CPreference<std::string> m_storedPath{"LastImportPath", std::string()};  ///< the report read last
};
