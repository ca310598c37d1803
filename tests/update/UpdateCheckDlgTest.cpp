// The update check dialog against a local server: outcomes shown, proxy use, closing, links.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/QueuedCalls.h"
#include "platform/SystemError.h"
#include "settings/ProxySettings.h"
#include "tests/support/EventPump.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/update/LoopbackServer.h"
#include "update/UpdateCheckDlg.h"

namespace {

// A well-formed version file naming version 2.5.1 with one https and one http link. It is the body
// of each successful reply below.
const std::string kGoodFile =
    "<?xml version=\"1.0\"?>\r\n<VersionInfo><CurrentVersion>2.5.1</CurrentVersion>"
    "<DownloadLink>https://example.org/download</DownloadLink>"
    "<WhatsNewLink>http://example.org/news</WhatsNewLink></VersionInfo>\r\n";

// The server reads the request up to its empty line, then sends the whole reply in one piece.
LoopbackServer::Script Answer(std::string reply) {
  LoopbackServer::Script script;
  script.reply = std::move(reply);
  return script;
}

// The other fields keep UpdateEndpoint's defaults. The path stays /versioninfo.xml, as the
// direct-request checks below show.
UpdateEndpoint Local(uint16_t port) {
  UpdateEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = port;
  return endpoint;
}

// The object by which the dialog's worker hands its result to the dialog.
const CQueuedCalls* QueuedCallsOf(const QObject& dialog) {
  // Only direct children are searched, and the first CQueuedCalls found is returned. The result is
  // nullptr when there is none.
  for (const QObject* child : dialog.children())
    if (const auto* calls = dynamic_cast<const CQueuedCalls*>(child)) return calls;
  return nullptr;
}

// Waits, handling no event of this thread, until `done` holds; false when it still does not after the
// tests' usual patience.
bool WaitWithoutEvents(const std::function<bool()>& done) {
  // Bounded by kPumpGuardMs. The loop yields instead of pumping, so events posted to this thread
  // stay queued.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPumpGuardMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

/** Counts the posted work delivered to one object of this thread, from before the object reacts to it. */
class CDeliveryCounter : public QObject {
 public:
  explicit CDeliveryCounter(const QObject* receiver) : m_receiver(receiver) {
    // A filter on the application sees each event before its receiver does, so posted work is
    // counted even if the receiver would later drop it.
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~CDeliveryCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  CDeliveryCounter(const CDeliveryCounter&) = delete;
  CDeliveryCounter& operator=(const CDeliveryCounter&) = delete;
  /** How many were delivered so far. */
  int Count() const { return m_count; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only event types from QEvent::User up, sent to the watched object, are counted; Qt's own
    // events are ignored. Returning false lets every event go on unchanged.
    if (watched == m_receiver && event->type() >= QEvent::User) ++m_count;
    return false;
  }

 private:
  const QObject* const m_receiver;
  int m_count = 0;
};

class UpdateCheckDlgTest : public ::testing::Test {
 protected:
  // The installed version is fixed, so the success case can check it in the installed field.
  void SetUp() override { QCoreApplication::setApplicationVersion("1.0.0"); }

  // Writes the process-wide proxy settings that the dialog's check goes by.
  static void SetProxy(int use, const std::string& address, int port) {
    CProxySettings& proxy = CProxySettings::GetInstance();
    proxy.SetUseProxy(use);
    proxy.SetProxyAddress(address);
    proxy.SetProxyPort(port);
  }

  /** Opens a dialog on `endpoint` and waits for its check to end. */
  std::unique_ptr<CUpdateCheckDlg> RunCheck(const UpdateEndpoint& endpoint) {
    // show starts the check. The dialog is busy right after show and no longer busy once
    // checkFinished has arrived.
    auto dialog = std::make_unique<CUpdateCheckDlg>(nullptr, endpoint);
    bool finished = false;
    QObject::connect(dialog.get(), &CUpdateCheckDlg::checkFinished, [&finished] { finished = true; });
    dialog->show();
    EXPECT_TRUE(dialog->IsBusy());
    // The check ends on a worker thread and reports through queued work, so events must be pumped
    // for checkFinished to arrive.
    EXPECT_TRUE(PumpUntil([&finished] { return finished; }));
    EXPECT_FALSE(dialog->IsBusy());
    return dialog;
  }

  static QString Text(const CUpdateCheckDlg& dialog, int id) {
    // The status and version items are line edits; the static cast relies on that.
    return static_cast<QLineEdit*>(dialog.GetDlgItem(id))->text();
  }
  static bool Enabled(const CUpdateCheckDlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

  /** The URLs handed to the desktop, in order. */
  std::vector<std::string> Opened() const {
    std::vector<std::string> urls;
    // The URLs are turned into strings so that a failed comparison prints them readably.
    for (const QUrl& url : m_prompts.opened) urls.push_back(url.toString().toStdString());
    return urls;
  }

  CFakePrompts m_prompts;
};

}  // namespace

TEST_F(UpdateCheckDlgTest, OutcomesShown) {
  struct Case {
    const char* name;
    LoopbackServer::Script script;
    QString status;
    QString latest;
  };
  // The escape and bell bytes vanish from the reason while '[2J' stays, so only control bytes are
  // dropped. An incomplete file and a header without an empty line both give the invalid-file
  // status. A bad status line gives the general failure text.
  const Case cases[] = {
      {"valid file", Answer("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + kGoodFile), "更新检查成功完成",
       "2.5.1"},
      {"not found", Answer("HTTP/1.0 404 Not Found\r\n\r\n<html/>"), "更新检查错误：Not Found.", "未知"},
      {"reason with control bytes", Answer("HTTP/1.0 500 Bad\x1b[2J\x07 Day\r\n\r\n"), "更新检查错误：Bad[2J Day.",
       "未知"},
      {"broken file", Answer("HTTP/1.0 200 OK\r\n\r\n<VersionInfo><CurrentVersion>2"), "更新检查错误：无效的版本文件",
       "未知"},
      {"no empty line", Answer("HTTP/1.0 200 OK\r\n" + kGoodFile), "更新检查错误：无效的版本文件", "未知"},
      {"garbage status line", Answer("garbage\r\n\r\n" + kGoodFile), "更新检查失败。请稍后重试。", "未知"},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.script);
    auto dialog = RunCheck(Local(server.Port()));
    EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_STATUS), c.status) << c.name;
    EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_LATEST), c.latest) << c.name;
    // A case counts as a success when its expected latest version differs from the text the
    // failure cases share.
    const bool success = c.latest != "未知";
    // On failure the installed version is not shown either, and both link buttons stay disabled.
    EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_INSTALLED), success ? "1.0.0" : "未知") << c.name;
    EXPECT_EQ(Enabled(*dialog, CUpdateCheckDlg::IDC_BUTTON_DOWNLOAD), success) << c.name;
    EXPECT_EQ(Enabled(*dialog, CUpdateCheckDlg::IDC_BUTTON_WHATSNEW), success) << c.name;
  }
}

TEST_F(UpdateCheckDlgTest, RefusedConnectionIsAFailure) {
  // Nothing listens on ClosedPort, so the connect is refused and the general failure text is
  // shown.
  auto dialog = RunCheck(Local(LoopbackServer::ClosedPort()));
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_STATUS), "更新检查失败。请稍后重试。");
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_INSTALLED), "未知");
}

TEST_F(UpdateCheckDlgTest, ACheckWithoutAThreadIsAFailure) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  auto dialog = std::make_unique<CUpdateCheckDlg>(nullptr, Local(server.Port()));
  bool finished = false;
  QObject::connect(dialog.get(), &CUpdateCheckDlg::checkFinished, [&finished] { finished = true; });
  {
    // While CNoNewThreads holds, the worker thread cannot be created, so show must report the
    // failure itself.
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    dialog->show();
  }
  // checkFinished has already arrived with no pumping, because the failure was reported inside
  // show.
  EXPECT_TRUE(finished);
  EXPECT_FALSE(dialog->IsBusy());
  // The status joins the general failure text with the system's text for EAGAIN, the error a
  // refused thread gives.
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_STATUS),
            QStringLiteral("更新检查失败。请稍后重试。 无法创建线程：") + QString::fromStdString(GetErrnoText(EAGAIN)));
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_LATEST), "未知");
}

TEST_F(UpdateCheckDlgTest, LinkButtonsOpenTheVersionFileLinks) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  auto dialog = RunCheck(Local(server.Port()));
  // Download is clicked first, and the links are opened in the order of the clicks.
  static_cast<QPushButton*>(dialog->GetDlgItem(CUpdateCheckDlg::IDC_BUTTON_DOWNLOAD))->click();
  static_cast<QPushButton*>(dialog->GetDlgItem(CUpdateCheckDlg::IDC_BUTTON_WHATSNEW))->click();
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/download", "http://example.org/news"}));
  EXPECT_TRUE(m_prompts.messages.empty());

  // A browser that cannot be started is told, not passed over in silence.
  m_prompts.openSucceeds = false;
  static_cast<QPushButton*>(dialog->GetDlgItem(CUpdateCheckDlg::IDC_BUTTON_DOWNLOAD))->click();
  // The failed open is still recorded as a third URL, and the fixed text is shown in a critical
  // box.
  EXPECT_EQ(Opened().size(), 3u);
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("运行缺省浏览器失败"));
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
}

TEST_F(UpdateCheckDlgTest, LinksThatAreNotWebAddressesAreNeverOpened) {
  // Both entries parse as a version file but are not web addresses.
  const std::string file =
      "<VersionInfo><CurrentVersion>9</CurrentVersion><DownloadLink>file:///etc/passwd</DownloadLink>"
      "<WhatsNewLink>/usr/bin/xterm</WhatsNewLink></VersionInfo>";
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + file));
  auto dialog = RunCheck(Local(server.Port()));
  // Calling the handlers directly tests their refusal whatever state the buttons are in.
  dialog->OnDownload();
  dialog->OnWhatsNew();
  // A refused link is neither opened nor reported in a box.
  EXPECT_TRUE(m_prompts.opened.empty());
  EXPECT_TRUE(m_prompts.messages.empty());
}

TEST_F(UpdateCheckDlgTest, OpenableLinks) {
  // Only http and https links with a host and no space are openable. The scheme is matched
  // regardless of case, so HTTPS passes while ftp, file, mailto and bare paths do not.
  const std::pair<std::string, bool> cases[] = {
      {"http://x/a", true},           {"https://x/b", true},      {"HTTPS://x.org/c", true},
      {"file:///etc/passwd", false},  {"calc.exe", false},        {"javascript:alert(1)", false},
      {"", false},                    {"http:///nohost", false},  {"ftp://x/a", false},
      {"/usr/bin/xterm", false},      {"mailto:a@b.c", false},    {"http://x/a b", false},
  };
  for (const auto& [link, openable] : cases) EXPECT_EQ(CUpdateCheckDlg::IsOpenableLink(link), openable) << link;
}

TEST_F(UpdateCheckDlgTest, OnAFirstStartTheCheckGoesStraightToTheServer) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  auto dialog = RunCheck(Local(server.Port()));
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_LATEST), "2.5.1");
  // rfind at position 0 checks a prefix, showing the request line is in direct form rather than
  // absolute.
  EXPECT_EQ(server.Request().rfind("GET /versioninfo.xml HTTP/1.0\r\n", 0), 0u);
}

TEST_F(UpdateCheckDlgTest, ProxyGetsTheAbsoluteFormRequest) {
  LoopbackServer proxy(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  // The address carries spaces on both sides, and the check still reaches the proxy.
  SetProxy(1, " 127.0.0.1 ", proxy.Port());
  // The default endpoint names kUpdateHost. Every name lookup fails in the tests, so success shows
  // that only the proxy was connected to.
  auto dialog = RunCheck(UpdateEndpoint());
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_LATEST), "2.5.1");
  // Port 80 of the default endpoint is left out of both the absolute URL and Host.
  EXPECT_EQ(proxy.Request(), std::string("GET http://") + kUpdateHost + kVersionFilePath + " HTTP/1.0\r\nHost: " +
                                 kUpdateHost + "\r\nUser-Agent: Volumetra\r\n\r\n");
}

TEST_F(UpdateCheckDlgTest, ProxyOnWithoutAddressConnectsDirectly) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  // With use on but an empty address, the check goes directly to the server, and port 3128 is
  // never tried.
  SetProxy(1, "", 3128);
  auto dialog = RunCheck(Local(server.Port()));
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_STATUS), "更新检查成功完成");
  EXPECT_EQ(server.Request().rfind("GET /versioninfo.xml HTTP/1.0\r\n", 0), 0u);
}

TEST_F(UpdateCheckDlgTest, ClosingDuringACheckAbortsItAndNothingArrivesLater) {
  LoopbackServer::Script silent = Answer("");
  silent.silent = true;
  LoopbackServer server(silent);
  auto dialog = std::make_unique<CUpdateCheckDlg>(nullptr, Local(server.Port()));
  bool finished = false;
  QObject::connect(dialog.get(), &CUpdateCheckDlg::checkFinished, [&finished] { finished = true; });
  dialog->show();
  // The test waits until the worker has connected, so the close happens while the worker's receive
  // is pending.
  ASSERT_TRUE(PumpUntil([&server] { return server.Accepted() == 1; }));
  // Closing aborts the check. The dialog hides and stops being busy at once, without waiting for
  // the worker.
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->IsBusy());
  // This gives a late result time to arrive. None does, so checkFinished is never emitted and the
  // status keeps its in-progress text.
  PumpFor(200);
  EXPECT_FALSE(finished);
  EXPECT_EQ(Text(*dialog, CUpdateCheckDlg::IDC_EDIT_STATUS), "正在进行更新检查...");
}

TEST_F(UpdateCheckDlgTest, DestroyingTheDialogDuringACheckIsSafe) {
  LoopbackServer::Script silent = Answer("");
  silent.silent = true;
  LoopbackServer server(silent);
  auto dialog = std::make_unique<CUpdateCheckDlg>(nullptr, Local(server.Port()));
  dialog->show();
  ASSERT_TRUE(PumpUntil([&server] { return server.Accepted() == 1; }));
  // The dialog is destroyed while its worker waits on a silent server. The test ends normally only
  // if destruction and the pumping after it both complete.
  dialog.reset();
  PumpFor(100);
}

TEST_F(UpdateCheckDlgTest, AResultPostedJustBeforeDestructionIsDropped) {
  LoopbackServer server(Answer("HTTP/1.0 200 OK\r\n\r\n" + kGoodFile));
  auto dialog = std::make_unique<CUpdateCheckDlg>(nullptr, Local(server.Port()));
  // The object is found before show, so it exists before the check starts.
  const CQueuedCalls* calls = QueuedCallsOf(*dialog);
  ASSERT_NE(calls, nullptr);
  // This counts user events reaching the CQueuedCalls object, the path by which the worker's
  // result comes back.
  CDeliveryCounter delivered(calls);
  // The check runs on the worker thread; this thread handles no event from here on, so the result the
  // worker posts waits in the dialog's queue.
  dialog->show();
  // A pending count of 1 means the worker has posted its result and the result is still queued.
  ASSERT_TRUE(WaitWithoutEvents([calls] { return calls->Pending() == 1; }));
  EXPECT_TRUE(dialog->IsBusy());
  // The result is still queued at this point and the dialog is busy when it is destroyed.
  dialog.reset();
  // Delivers everything still posted. Any event left for the dialog's CQueuedCalls would reach the
  // filter now.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(delivered.Count(), 0) << "the result reached the dialog after it had gone";
}

TEST_F(UpdateCheckDlgTest, HeaderCut) {
  // CutHeader splits at the first empty line, ended by CR LF or LF alone, and returns everything
  // after it, later empty lines included. A reply with no empty line gives false.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {"HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore", true, "body\r\n\r\nmore"},
      {"HTTP/1.0 200 OK\n\nbody", true, "body"},
      {"HTTP/1.0 200 OK\r\n\r\n", true, ""},
      {"HTTP/1.0 200 OK\r\nbody", false, ""},
      {"", false, ""},
  };
  for (const auto& [reply, found, body] : cases) {
    std::string cut;
    EXPECT_EQ(CUpdateCheckDlg::CutHeader(reply, cut), found) << reply;
    // cut is checked only when the end of the header was found.
    if (found) {
      EXPECT_EQ(cut, body) << reply;
    }
  }
}
