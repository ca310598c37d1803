// The update check dialog: fetches the version file and shows installed and latest versions.
#include "update/UpdateCheckDlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "settings/ProxySettings.h"
#include "ui/ThreadStartFailure.h"
#include "ui/UserPrompts.h"
#include "update/VersionInfo.h"

namespace {

const char* const kTextChecking = "正在进行更新检查...";
const char* const kTextFailed = "更新检查失败。请稍后重试。";
const char* const kTextDone = "更新检查成功完成";
// %1 is replaced by the server's reason, after DisplayableReason has filtered it.
const char* const kTextServerError = "更新检查错误：%1.";
const char* const kTextInvalidFile = "更新检查错误：无效的版本文件";
const char* const kTextUnknown = "未知";
// A length in QString units, which are UTF-16 code units, not bytes.
constexpr int kMaxReasonLength = 128;
// Room for the edit's frame and cursor beside the text itself.
constexpr int kStatusPadding = 12;

QLineEdit* MakeReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

QPushButton* MakeIconButton(const QString& text, QStyle::StandardPixmap icon, QWidget* parent) {
  auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
  // Icons at a fixed 32×32 size, whatever size the style gives by default.
  button->setIconSize(QSize(32, 32));
  return button;
}

/** The server's reason text made safe to show: decoded leniently, no control characters, short. */
QString DisplayableReason(const std::string& reason) {
  QString text;
  // fromUtf8 replaces invalid sequences instead of failing, and dropping control characters (CR,
  // LF, tab, escape) keeps the reason on the single status line.
  for (const QChar c : QString::fromUtf8(reason)) {
    if (c.category() != QChar::Other_Control) text += c;
  }
  return text.left(kMaxReasonLength);
}

}  // namespace

// Download and the other info button stay disabled until a successful check supplies their links.
CUpdateCheckDlg::CUpdateCheckDlg(QWidget* parent, UpdateEndpoint endpoint)
    : QDialog(parent), m_endpoint(std::move(endpoint)) {
  setWindowTitle("更新检查");
  m_installed = MakeReadOnlyEdit(this);
  m_latest = MakeReadOnlyEdit(this);
  m_status = MakeReadOnlyEdit(this);
  m_whatsNew = MakeIconButton("检查(&N)", QStyle::SP_FileDialogInfoView, this);
  m_close = MakeIconButton("关闭(&C)", QStyle::SP_DialogCloseButton, this);
  m_download = MakeIconButton("下载(&D)", QStyle::SP_ArrowDown, this);
  // Close is the default button, so Enter closes the dialog while the check runs.
  m_close->setDefault(true);

  auto* versions = new QGroupBox("版本", this);
  auto* versionGrid = new QGridLayout(versions);
  auto* installedLabel = new QLabel("已安装版本(&I)：", versions);
  installedLabel->setBuddy(m_installed);
  auto* latestLabel = new QLabel("最新的版本(&L)：", versions);
  latestLabel->setBuddy(m_latest);
  versionGrid->addWidget(installedLabel, 0, 0);
  versionGrid->addWidget(m_installed, 0, 1);
  versionGrid->addWidget(latestLabel, 1, 0);
  versionGrid->addWidget(m_latest, 1, 1);

  auto* more = new QGroupBox("更多", this);
  auto* moreRow = new QHBoxLayout(more);
  moreRow->addWidget(m_download);
  moreRow->addWidget(m_whatsNew);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_status, 1);
  bottom->addWidget(m_close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(versions);
  layout->addWidget(more);
  layout->addLayout(bottom);

  connect(m_download, &QPushButton::clicked, this, &CUpdateCheckDlg::OnDownload);
  connect(m_whatsNew, &QPushButton::clicked, this, &CUpdateCheckDlg::OnWhatsNew);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  m_download->setEnabled(false);
  m_whatsNew->setEnabled(false);
}

// The worker's callback holds this, so the worker is stopped before the members are destroyed.
CUpdateCheckDlg::~CUpdateCheckDlg() { StopCheck(); }

// Maps the dialog's control ids to its widgets; an unknown id gives null.
QWidget* CUpdateCheckDlg::GetDlgItem(int id) const {
  switch (id) {
    case IDC_EDIT_INSTALLED: return m_installed;
    case IDC_EDIT_LATEST: return m_latest;
    case IDC_BUTTON_DOWNLOAD: return m_download;
    case IDC_BUTTON_WHATSNEW: return m_whatsNew;
    case IDC_EDIT_STATUS: return m_status;
    case IDC_BUTTON_CLOSE: return m_close;
    default: return nullptr;
  }
}

void CUpdateCheckDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // m_started makes sure a check runs only once: the first time the dialog is shown, not each time
  // it is shown again.
  if (!m_started) {
    m_started = true;
    StartCheck();
    m_close->setFocus();
  }
}

// Buttons and status are reset first, even when a check is already running; that case answers
// false, and the running check reports when it ends.
bool CUpdateCheckDlg::StartCheck() {
  m_download->setEnabled(false);
  m_whatsNew->setEnabled(false);
  ShowStatus(kTextChecking);
  if (m_worker.IsRunning()) return false;

  const CProxySettings& proxy = CProxySettings::GetInstance();
  UpdateCheckRequest request;
  request.host = m_endpoint.host;
  request.port = m_endpoint.port;
  request.path = m_endpoint.path;
  request.timeoutSeconds = kTimeoutSeconds;
  // The proxy address is trimmed of surrounding blanks before it goes into the request.
  if (proxy.UseProxy() != 0) {
    request.proxyAddress = QString::fromStdString(proxy.ProxyAddress()).trimmed().toStdString();
    request.proxyPort = static_cast<uint32_t>(proxy.ProxyPort());
  }
  // The callback runs on the worker thread, and only while the dialog still holds the worker (it
  // is dropped under the worker's lock before the dialog goes): it only posts. A posted call whose
  // dialog has gone meanwhile is discarded with the dialog.
  const bool started = m_worker.Start(
      request, [this](const UpdateCheckResult& result) { m_calls->Post([this, result] { OnCheckResult(result); }); });
  if (!started) {
    // No thread for the request: the check failed before it began, and the status says why.
    ShowStatus(QStringLiteral("%1 %2").arg(kTextFailed, ThreadStartFailureReason(m_worker.GetThreadError())));
    ShowVersions(kTextUnknown, kTextUnknown);
    // checkFinished is emitted here as it is in OnCheckResult, so a failure to start is reported
    // like any other end of a check.
    emit checkFinished();
    return false;
  }
  SetBusy(true);
  return true;
}

void CUpdateCheckDlg::SetBusy(bool busy) {
  m_bBusy = busy;
  // The wait cursor is set on this dialog only, not on the whole application.
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

// For "HTTP/1.0 200 OK\r\nA: b\r\n\r\nv" the body is "v". A line that is empty or holds only CR
// ends the header, except on the first line; a reply with no such line gives false.
bool CUpdateCheckDlg::CutHeader(const std::string& reply, std::string& body) {
  size_t lineStart = 0;
  for (;;) {
    const size_t lineEnd = reply.find('\n', lineStart);
    if (lineEnd == std::string::npos) return false;
    const bool empty = lineEnd == lineStart || (lineEnd == lineStart + 1 && reply[lineStart] == '\r');
    if (empty && lineStart > 0) {
      body = reply.substr(lineEnd + 1);
      return true;
    }
    lineStart = lineEnd + 1;
  }
}

void CUpdateCheckDlg::OnCheckResult(const UpdateCheckResult& result) {
  // Finish is called first, so the worker can take the next StartCheck.
  m_worker.Finish();
  SetBusy(false);
  const QString unknown = kTextUnknown;
  CVersionInfo info;
  std::string body;
  // Three failures in order: transport, a status outside 2xx (such as 304 or 404), and a body that
  // cannot be read. Each shows unknown versions and leaves the buttons disabled, as StartCheck
  // left them.
  if (result.code != 0) {
    ShowStatus(kTextFailed);
    ShowVersions(unknown, unknown);
  } else if (result.statusCode < 200 || result.statusCode > 299) {
    ShowStatus(QString(kTextServerError).arg(DisplayableReason(result.reason)));
    ShowVersions(unknown, unknown);
  } else if (!CutHeader(result.reply, body) || !info.Read(body)) {
    ShowStatus(kTextInvalidFile);
    ShowVersions(unknown, unknown);
  } else {
    ShowStatus(kTextDone);
    m_strDownloadLink = info.m_strDownloadLink;
    m_strWhatsNewLink = info.m_strWhatsNewLink;
    m_download->setEnabled(true);
    m_whatsNew->setEnabled(true);
    // The installed version is the one the application reports, and the latest is the one the
    // version file gives.
    ShowVersions(QCoreApplication::applicationVersion(), QString::fromUtf8(info.m_strCurrentVersion));
  }
  emit checkFinished();
}

// The status field is as wide as its text: the dialog grows rather than cut a failure short.
void CUpdateCheckDlg::ShowStatus(const QString& text) {
  m_status->setText(text);
  m_status->setCursorPosition(0);
  // The edit's text margins and content margins are both counted, on the left and on the right.
  const QMargins margins = m_status->textMargins() + m_status->contentsMargins();
  const int wanted = m_status->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + kStatusPadding;
  // The width only grows: a shorter text later keeps the wider field. The dialog is resized only
  // while it is visible.
  if (wanted > m_status->minimumWidth()) {
    m_status->setMinimumWidth(wanted);
    if (isVisible()) adjustSize();
  }
}

void CUpdateCheckDlg::ShowVersions(const QString& installed, const QString& latest) {
  m_installed->setText(installed);
  m_latest->setText(latest);
}

bool CUpdateCheckDlg::IsOpenableLink(const std::string& link) {
  const QUrl url(QString::fromUtf8(link), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

void CUpdateCheckDlg::OpenLink(const std::string& link) {
  // An empty link means no check has succeeded yet, so nothing is opened.
  if (!link.empty() && IsOpenableLink(link))
    CUserPrompts::OpenUrl(this, QUrl(QString::fromUtf8(link), QUrl::StrictMode), QStringLiteral("运行缺省浏览器失败"));
}

void CUpdateCheckDlg::OnDownload() { OpenLink(m_strDownloadLink); }

void CUpdateCheckDlg::OnWhatsNew() { OpenLink(m_strWhatsNewLink); }

void CUpdateCheckDlg::StopCheck() {
  if (!m_worker.IsRunning()) return;
  // Waits at most kCloseWaitMs for the worker to stop.
  m_worker.Stop(kCloseWaitMs);
  SetBusy(false);
}

void CUpdateCheckDlg::done(int result) {
  // done is reached by accept, reject and closing the window alike, so any way of closing stops
  // the check first.
  StopCheck();
  QDialog::done(result);
}
