// Every dialog at the default font with Chinese texts and Qt's own texts in Chinese: nothing the user must
// read is cut short, elided or hidden behind scroll arrows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWizard>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/ChineseLocale.h"
#include "app/CommandBars.h"
#include "app/CustomizeDlg.h"
#include "app/DupScanProgressDlg.h"
#include "app/ExportDlg.h"
#include "app/FeedbackDlg.h"
#include "app/FileHashDlg.h"
#include "app/ScanErrorDlg.h"
#include "filetypes/FileTypeGroupDlg.h"
#include "filetypes/FileTypeGroupEditorDlg.h"
#include "reportsui/ImportXMLDlg.h"
#include "reportsui/SummaryReportDlg.h"
#include "results/RenameFileDlg.h"
#include "results/ResultNotices.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "settingsui/SettingsProjectDlg.h"
#include "settingsui/WizardPropSheet.h"
#include "tests/support/EventPump.h"
#include "tests/support/UiFonts.h"
#include "tests/update/LoopbackServer.h"
#include "update/UpdateCheckDlg.h"

namespace {

// Drops every '&', the mnemonic marker, so widths are measured on the text as it is drawn.
QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// What of `window` (shown as it opens) is cut short: tabs, edits and frame titles whose text does not fit,
// and labels and buttons smaller than their text.
std::vector<std::string> ClippedTexts(QWidget& window) {
  std::vector<std::string> clipped;
  // Each finding is recorded as the class name followed by the quoted text, so a failing
  // comparison with an empty vector prints which widget and text were cut.
  const auto note = [&clipped](const QWidget* widget, const QString& text) {
    clipped.push_back(std::string(widget->metaObject()->className()) + " \"" + text.toStdString() + "\"");
  };
  // A visible tab bar is at fault when any of its QToolButton scroll arrows is visible, or when a
  // tab's rectangle leaves the bar, or when a tab is narrower than its own text.
  for (const QTabBar* bar : window.findChildren<QTabBar*>()) {
    if (!bar->isVisible()) continue;
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
      if (arrow->isVisible()) note(bar, QStringLiteral("scroll arrows"));
    for (int i = 0; i < bar->count(); ++i) {
      const QRect tab = bar->tabRect(i);
      if (!bar->rect().contains(tab) || tab.width() < bar->fontMetrics().horizontalAdvance(Plain(bar->tabText(i))))
        note(bar, bar->tabText(i));
    }
  }
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    // Only visible, read-only edits that hold text are measured; editable fields are skipped.
    if (!edit->isVisible() || edit->text().isEmpty() || !edit->isReadOnly()) continue;
    if (edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width()) note(edit, edit->text());
  }
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
    // A group title is compared against the full width of the box, not against the space beside
    // its frame.
    if (group->isVisible() && group->fontMetrics().horizontalAdvance(Plain(group->title())) > group->width())
      note(group, group->title());
  }
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // Labels are held to their minimumSizeHint and buttons to their sizeHint; widgets that are
    // hidden or have no text are skipped.
    if (label->isVisible() && !label->text().isEmpty() && label->width() < label->minimumSizeHint().width())
      note(label, label->text());
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
      note(button, button->text());
  }
  return clipped;
}

class DialogLayoutTestBase : public ::testing::Test {
 protected:
  // The Chinese locale is installed before each dialog is built, so texts chosen at construction
  // are already Chinese. m_locale lives as long as the test does.
  void SetUp() override { m_locale.Install(); }

  // Shows the window at the size it opens with and lists what is cut short.
  static std::vector<std::string> Open(QWidget& window) {
    window.show();
    // One round of event processing handles pending show and layout events before any size is
    // read.
    QCoreApplication::processEvents();
    return ClippedTexts(window);
  }

  CChineseLocale m_locale;
};

// Under each of the interface fonts users have.
class DialogLayoutTest : public UnderEachUiFont<DialogLayoutTestBase> {};

TEST_P(DialogLayoutTest, PreferencesShowEveryTabAndPageWhole) {
  // When RunsHere() is false for this font parameter, the test returns early and passes.
  if (!RunsHere()) return;
  CSettingsGlobalDlg dialog;
  EXPECT_EQ(Open(dialog), std::vector<std::string>());
  // ClippedTexts skips hidden widgets, so each tab is made current in turn and its page is
  // measured while it is the one visible.
  for (int page = 0; page < dialog.Tabs()->count(); ++page) {
    dialog.Tabs()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(ClippedTexts(dialog), std::vector<std::string>()) << dialog.Tabs()->tabText(page).toStdString();
  }
}

TEST_P(DialogLayoutTest, UpdateCheckShowsItsWholeFailureText) {
  if (!RunsHere()) return;
  LoopbackServer::Script script;
  // The long reason phrase is there so that the longest status the dialog can show is also
  // measured for fit.
  script.reply = "HTTP/1.0 503 Service Temporarily Unavailable For Scheduled Maintenance Of The Update Server\r\n\r\n";
  LoopbackServer server(script);
  // Two cases: a closed port must give the generic failure text, and the loopback server's 503
  // reply must give the error prefix followed by the server's reason and a full stop.
  const std::pair<uint16_t, QString> cases[] = {
      {LoopbackServer::ClosedPort(), QStringLiteral("更新检查失败。请稍后重试。")},
      {server.Port(),
       QStringLiteral("更新检查错误：Service Temporarily Unavailable For Scheduled Maintenance Of The Update Server.")},
  };
  for (const auto& [port, status] : cases) {
    CUpdateCheckDlg dialog(nullptr, UpdateEndpoint{"127.0.0.1", port, kVersionFilePath});
    bool finished = false;
    QObject::connect(&dialog, &CUpdateCheckDlg::checkFinished, [&finished] { finished = true; });
    dialog.show();
    // The check only starts once checkFinished has fired. ASSERT ends the test if PumpUntil
    // reports that it never did.
    ASSERT_TRUE(PumpUntil([&finished] { return finished; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.GetDlgItem(CUpdateCheckDlg::IDC_EDIT_STATUS))->text(), status);
    EXPECT_EQ(ClippedTexts(dialog), std::vector<std::string>()) << status.toStdString();
  }
}

TEST_P(DialogLayoutTest, WizardStepsShowTheirTextsWhole) {
  if (!RunsHere()) return;
  CWizardPropSheet wizard;
  wizard.show();
  // Making each page the start page and restarting shows that page directly, without passing
  // through the pages before it. The ASSERT confirms that the wizard really landed on it.
  for (const int id : wizard.pageIds()) {
    wizard.setStartId(id);
    wizard.restart();
    QCoreApplication::processEvents();
    ASSERT_EQ(wizard.currentId(), id);
    EXPECT_EQ(ClippedTexts(wizard), std::vector<std::string>()) << wizard.page(id)->title().toStdString();
  }
}

TEST_P(DialogLayoutTest, EveryOtherDialogShowsItsTextsWhole) {
  if (!RunsHere()) return;
  // The customise dialog takes the command bars of a real main window, so the frame and its
  // commands are built before the table.
  QMainWindow frame;
  CCommandBars commands(&frame);
  // Factories let each dialog be built, opened, measured and hidden one at a time. The unique_ptr
  // destroys each dialog at the end of its loop round.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
      {"about", [] { return std::make_unique<CAboutDlg>(); }},
      {"feedback", [] { return std::make_unique<CFeedbackDlg>(); }},
      {"hash calculator", [] { return std::make_unique<CFileHashDlg>(); }},
      {"scan events", [] { return std::make_unique<CScanErrorDlg>(); }},
      {"scan progress", [] { return std::make_unique<CDupScanProgressDlg>(); }},
      {"export", [] { return std::make_unique<CExportDlg>(); }},
      {"filter notice", [] { return std::make_unique<CNoticeDlg>(kFilterNotice); }},
      {"project settings", [] { return std::make_unique<CSettingsProjectDlg>(); }},
      {"customise", [&commands] { return std::make_unique<CCustomizeDlg>(commands); }},
      {"rename", [] { return std::make_unique<CRenameFileDlg>("照片 2026.jpg"); }},
      {"smart marking notice", [] { return std::make_unique<CNoticeDlg>(kSmartMarkingNotice); }},
      {"import", [] { return std::make_unique<CImportXMLDlg>(); }},
      {"summary", [] { return std::make_unique<CSummaryReportDlg>(); }},
      {"file-type groups", [] { return std::make_unique<CFileTypeGroupDlg>(); }},
      {"file-type group editor", [] { return std::make_unique<CFileTypeGroupEditorDlg>(); }},
  };
  for (const auto& [name, make] : dialogs) {
    std::unique_ptr<QWidget> dialog = make();
    EXPECT_EQ(Open(*dialog), std::vector<std::string>()) << name;
    dialog->hide();
  }
}

// One instance per family from ui_fonts::Families(), named through ui_fonts::CaseName.
INSTANTIATE_TEST_SUITE_P(UiFonts, DialogLayoutTest, ::testing::ValuesIn(ui_fonts::Families()), ui_fonts::CaseName);

}  // namespace
