// The update check dialog: fetches the version file and shows installed and latest versions.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/QueuedCalls.h"
#include "update/UpdateCheckWorker.h"

class QLineEdit;
class QPushButton;

/** The maker's update server and the version file on it. */
inline constexpr const char* kUpdateHost = "update.geminor.org";
inline constexpr uint32_t kUpdatePort = 80;
inline constexpr const char* kVersionFilePath = "/versioninfo.xml";

/** The server the update check asks (tests point it at a local server). */
struct UpdateEndpoint {
  std::string host = kUpdateHost;
  uint32_t port = kUpdatePort;
  std::string path = kVersionFilePath;
};

/**
 * Modal dialog that checks for a newer version once per opening. The request runs on a worker
 * thread; its result reaches the dialog by a queued call on the dialog's thread. Closing aborts
 * the request and waits at most kCloseWaitMs for the worker.
 */
class CUpdateCheckDlg : public QDialog {
  Q_OBJECT

 public:
  /** Control ids, as the rest of the program refers to them. */
  enum ControlId {
    IDC_EDIT_INSTALLED = 1037,
    IDC_EDIT_LATEST = 1039,
    IDC_BUTTON_DOWNLOAD = 1042,
    IDC_BUTTON_WHATSNEW = 1044,
    IDC_EDIT_STATUS = 1045,
    IDC_BUTTON_CLOSE = 1,
  };

  /** Send and receive time-out of the request, in seconds. */
  static constexpr uint32_t kTimeoutSeconds = 30;
  /** The longest closing waits for a running check. */
  static constexpr int kCloseWaitMs = 10000;

  explicit CUpdateCheckDlg(QWidget* parent = nullptr, UpdateEndpoint endpoint = {});
  /** Aborts a running check (waiting at most kCloseWaitMs). */
  ~CUpdateCheckDlg() override;

  /** The control with `id`, or null. */
  QWidget* GetDlgItem(int id) const;
  /** True while a check runs. */
  bool IsBusy() const { return m_bBusy; }
  /** The links of the last valid version file (empty until then). */
  const std::string& DownloadLink() const { return m_strDownloadLink; }
  const std::string& WhatsNewLink() const { return m_strWhatsNewLink; }

  /** True for an absolute http or https URL with a host: the only links that are ever opened. */
  static bool IsOpenableLink(const std::string& link);
  /** The body of an HTTP reply: what follows its first empty line; empty when there is none. */
  static bool CutHeader(const std::string& reply, std::string& body);

  /** Starts a check unless one runs: links off, status "in progress"; answers whether it started. */
  bool StartCheck();
  /** Shows the outcome of a check (called on the dialog's thread). */
  void OnCheckResult(const UpdateCheckResult& result);
  /** Put the two version texts into their fields. On success the installed version is the application's
   *  version, which the program sets from its product version when it starts. */
  void ShowVersions(const QString& installed, const QString& latest);
  /** Open the download page / the release notes, when the link is an http(s) URL. */
  void OnDownload();
  void OnWhatsNew();

  /** Every way of closing (Close, Esc, the close box) aborts the check and waits for it first. */
  void done(int result) override;

 signals:
  /** A check has ended and its outcome is shown. */
  void checkFinished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OpenLink(const std::string& link);
  void ShowStatus(const QString& text);
  void SetBusy(bool busy);
  void StopCheck();

  UpdateEndpoint m_endpoint;
  CUpdateCheckWorker m_worker;
  CQueuedCalls* const m_calls = new CQueuedCalls(this);  ///< hands the worker's result to the window
  std::string m_strDownloadLink;
  std::string m_strWhatsNewLink;
  bool m_bBusy = false;
  bool m_started = false;
  QPushButton* m_whatsNew;
  QPushButton* m_close;
  QPushButton* m_download;
  QLineEdit* m_installed;
  QLineEdit* m_latest;
  QLineEdit* m_status;
};
