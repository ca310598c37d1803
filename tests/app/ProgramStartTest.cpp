// What the started program shows of itself: its version in the update check, Qt's texts and dates in Chinese.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWizard>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/ChineseLocale.h"
#include "app/FilterTaskPanel.h"
#include "app/MainFrame.h"
#include "app/PairhoundApp.h"
#include "app/UnattendedRun.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FrameTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/TempDir.h"
#include "tests/update/LoopbackServer.h"
#include "update/UpdateCheckDlg.h"

namespace {

// Fixture that builds a whole program instance from an argument list; m_prompts is declared first,
// so it is constructed before and destroyed after the program object and its arguments.
class ProgramStartTest : public ::testing::Test {
 protected:
  // Returns what InitInstance reports, after one processEvents pass so events queued during start
  // run before the test looks at the window; m_args is kept alongside the app because the app is
  // given its Count() and Values(), and each call replaces both objects.
  bool Start(std::vector<std::string> args) {
    m_args = std::make_unique<CArguments>(std::move(args));
    m_app = std::make_unique<CPairhoundApp>(m_args->Count(), m_args->Values());
    const bool started = m_app->InitInstance();
    QCoreApplication::processEvents();
    return started;
  }

  CFakePrompts m_prompts;
  std::unique_ptr<CArguments> m_args;
  std::unique_ptr<CPairhoundApp> m_app;
};

TEST_F(ProgramStartTest, UpdateCheckShowsTheProductVersionAsInstalled) {
  ASSERT_TRUE(Start({}));
  LoopbackServer::Script script;
  script.reply =
      "HTTP/1.0 200 OK\r\n\r\n<VersionInfo><CurrentVersion>2.0.0.0</CurrentVersion>"
      "<DownloadLink>http://example.org/d</DownloadLink><WhatsNewLink>http://example.org/n</WhatsNewLink>"
      "</VersionInfo>";
  LoopbackServer server(script);
  UpdateEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = server.Port();

  CUpdateCheckDlg dialog(m_app->GetMainFrame(), endpoint);
  bool finished = false;
  // checkFinished sets the flag PumpUntil waits on; the fields are read only after it fires.
  QObject::connect(&dialog, &CUpdateCheckDlg::checkFinished, [&finished] { finished = true; });
  dialog.show();
  ASSERT_TRUE(PumpUntil([&finished] { return finished; }));
  // text(id) uses static_cast, so each id passed must name a QLineEdit control.
  const auto text = [&dialog](int id) { return static_cast<QLineEdit*>(dialog.GetDlgItem(id))->text(); };
  EXPECT_EQ(text(CUpdateCheckDlg::IDC_EDIT_INSTALLED), QStringLiteral("1.0.0.0"));
  EXPECT_EQ(text(CUpdateCheckDlg::IDC_EDIT_LATEST), QStringLiteral("2.0.0.0"));

  // The same version as the title and the About box show.
  EXPECT_TRUE(m_app->GetMainFrame()->windowTitle().contains(QStringLiteral("v1.0.0.0")));
  CAboutDlg about(m_app->GetMainFrame());
  EXPECT_TRUE(about.VersionLabel()->text().endsWith(QStringLiteral("1.0.0.0")));
  dialog.accept();
}

// Start puts Chinese texts into Qt's own buttons, wizard and short date format; after
// m_app.reset() a fresh button box reads Cancel again, so the program's end undoes the language
// switch.
TEST_F(ProgramStartTest, QtsOwnTextsAndDatesAreChineseUntilTheProgramEnds) {
  ASSERT_TRUE(Start({}));
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  EXPECT_TRUE(buttons.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
  QWizard wizard;
  EXPECT_TRUE(wizard.buttonText(QWizard::NextButton).contains(QStringLiteral("下一步")));
  // Example: the short format of 14 December 2026 must read 2026/12/14.
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QLocale::ShortFormat), QStringLiteral("2026/12/14"));

  // The date pickers of the filters pane read as Chinese dates.
  const QList<QDateTimeEdit*> pickers = m_app->GetMainFrame()->FiltersPanel()->findChildren<QDateTimeEdit*>();
  ASSERT_FALSE(pickers.isEmpty());
  // Each picker is set to the same date; startsWith lets a time part follow the date in its text.
  for (QDateTimeEdit* picker : pickers) {
    picker->setDate(QDate(2026, 12, 14));
    EXPECT_TRUE(picker->text().startsWith(QStringLiteral("2026/12/14"))) << picker->text().toStdString();
  }

  m_app.reset();
  QDialogButtonBox after(QDialogButtonBox::Cancel);
  EXPECT_EQ(after.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// -exit and -date with a value after a colon make start fail with startup status 2, while the same
// flags bare pass CheckCommandLine with an empty message, so only the valued form is refused.
TEST_F(ProgramStartTest, FlagsGivenAValueAreRefusedNotTakenSilently) {
  for (const char* flag : {"-exit:yes", "-exit:no", "-date:12-14-26"}) {
    EXPECT_FALSE(Start({"-project:/p.gmr", "-csv:/out.csv", flag})) << flag;
    EXPECT_EQ(m_app->GetStartupStatus(), 2) << flag;
    m_app.reset();
  }
  const CCmdLineParser bare(std::vector<std::string>{"-project:/p.gmr", "-csv:/out.csv", "-date", "-exit"});
  EXPECT_EQ(CUnattendedRun(bare).CheckCommandLine(), std::string());
}

// Installing from an empty folder returns false and finds no Qt translations, yet the default
// locale still becomes Chinese; leaving the block destroys the CChineseLocale and the language is
// no longer Chinese.
TEST(ChineseLocaleTest, MissingTranslationsLeaveQtsTextsButSetTheLocale) {
  TempDir empty;
  {
    CChineseLocale locale;
    EXPECT_FALSE(locale.Install(QString::fromStdString(empty.Path())));
    EXPECT_FALSE(locale.HasQtTranslations());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
  }
  EXPECT_NE(QLocale().language(), QLocale::Chinese);
}

}  // namespace
