// The one way to the user: every box titled with the program's name, and nothing modal while unattended.
#include <gtest/gtest.h>

#include <QPrinter>

#include "tests/support/FakePrompts.h"
#include "ui/UserPrompts.h"

namespace {

/** Unattended for the lifetime of the object. */
class UnattendedScope {
 public:
  // Unattended mode is set on construction and cleared on destruction. A test that fails an
  // assertion part-way still leaves later tests in attended mode.
  UnattendedScope() { CUserPrompts::SetUnattended(true); }
  ~UnattendedScope() { CUserPrompts::SetUnattended(false); }
};

TEST(UserPrompts, EveryBoxHasTheProgramsTitleAndItsButtonsAndAnswersTheButtonPressed) {
  // While this CFakePrompts exists, every box and dialog of CUserPrompts is recorded in it. Answer
  // sets the reply the next boxes give.
  CFakePrompts prompts;
  prompts.Answer(QMessageBox::No);
  // This box offers Yes and No with No as default. The answer set above comes back as the pressed
  // button.
  EXPECT_EQ(CUserPrompts::Show(nullptr, QMessageBox::Warning, QStringLiteral("替换吗？"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
            QMessageBox::No);
  // With no buttons or default given, the box is expected to offer Ok alone with no default
  // button. Ok comes back although the prompts object was told to answer No.
  EXPECT_EQ(CUserPrompts::Show(nullptr, QMessageBox::Critical, QStringLiteral("失败")), QMessageBox::Ok);

  ASSERT_EQ(prompts.messages.size(), 2u);
  // Each recorded box must carry the program's name as its title, whatever its icon.
  for (const CFakePrompts::Message& message : prompts.messages) EXPECT_EQ(message.title, QStringLiteral("Geminor"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(prompts.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(prompts.messages[0].defaultButton, QMessageBox::No);
  EXPECT_EQ(prompts.messages[1].icon, QMessageBox::Critical);
  EXPECT_EQ(prompts.messages[1].buttons, QMessageBox::Ok);
  EXPECT_EQ(prompts.messages[1].defaultButton, QMessageBox::NoButton);
}

TEST(UserPrompts, UnattendedNothingModalIsShownAndTheMessageGoesToStandardError) {
  CFakePrompts prompts;
  // Every dialog is given an answer. The empty and false results below can then only mean that no
  // dialog was consulted at all.
  prompts.savePath = QStringLiteral("/tmp/chosen.csv");
  prompts.openPath = QStringLiteral("/tmp/chosen.gmr");
  prompts.printToFile = QStringLiteral("/tmp/printed.pdf");
  // Declared after the prompts object, so it is destroyed first and attended mode returns while
  // the prompts object still exists.
  UnattendedScope unattended;

  ::testing::internal::CaptureStderr();
  // The last argument is what the test expects back when unattended. No is returned even though
  // NoButton is the default and Cancel is offered.
  const CUserPrompts::Button answer = CUserPrompts::Show(nullptr, QMessageBox::Question, QStringLiteral("保存吗？"),
                                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                         QMessageBox::NoButton, QMessageBox::No);
  const std::string written = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(answer, QMessageBox::No);
  // Unattended, the text goes to standard error after the program name in lower case and a colon,
  // ending with a newline.
  EXPECT_EQ(written, "geminor: 保存吗？\n");
  QPrinter printer;
  prompts.folderPath = QStringLiteral("/tmp");
  // A landscape A5 layout is offered so that a consulted page dialog would leave the printer out
  // of portrait. The orientation check below shows it was not consulted.
  prompts.pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF());
  bool painted = false;
  EXPECT_TRUE(CUserPrompts::AskSaveFileName(nullptr, QString(), QString(), QString(), QString()).isEmpty());
  EXPECT_TRUE(CUserPrompts::AskOpenFileName(nullptr, QString(), QString(), QString()).isEmpty());
  EXPECT_TRUE(CUserPrompts::AskFolder(nullptr, QString(), QString()).isEmpty());
  EXPECT_FALSE(CUserPrompts::ChoosePrinter(nullptr, printer));
  EXPECT_FALSE(CUserPrompts::SetUpPage(nullptr, printer));
  // The paint callback must not run unattended, so painted stays false.
  EXPECT_FALSE(CUserPrompts::PreviewPrint(nullptr, printer, [&painted](QPrinter&) { painted = true; }));
  EXPECT_FALSE(CUserPrompts::StartProgram(QStringLiteral("x-terminal-emulator"), {}, QStringLiteral("/tmp")));
  ::testing::internal::CaptureStderr();
  // A failed open is reported in the caller's text on standard error, in the same form as the box
  // above, instead of in a box.
  EXPECT_FALSE(CUserPrompts::OpenUrl(nullptr, QUrl::fromLocalFile(QStringLiteral("/tmp/report.html")),
                                     QStringLiteral("打开报告文件失败")));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "geminor: 打开报告文件失败\n");
  // None of the calls above reached the prompts object: no box, file, folder, printer, page or
  // preview dialog, no URL and no program.
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(prompts.suggestedSavePaths.empty());
  EXPECT_TRUE(prompts.openStarts.empty());
  EXPECT_TRUE(prompts.folderStarts.empty());
  EXPECT_TRUE(prompts.printersOffered.empty());
  EXPECT_TRUE(prompts.pagePrinters.empty());
  EXPECT_EQ(prompts.previews, 0);
  EXPECT_FALSE(painted);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_TRUE(prompts.opened.empty());
  EXPECT_TRUE(prompts.started.empty());
}

TEST(UserPrompts, AUrlTheDesktopCannotOpenIsReportedWithTheCallersText) {
  CFakePrompts prompts;
  const QUrl url(QStringLiteral("https://example.org/notes"));
  // By default the prompts object reports the open as done, so true comes back and no box is
  // shown.
  EXPECT_TRUE(CUserPrompts::OpenUrl(nullptr, url, QStringLiteral("运行缺省浏览器失败")));
  EXPECT_TRUE(prompts.messages.empty());

  prompts.openSucceeds = false;
  // Once opening fails, the caller's text is shown as a critical box and false is returned.
  EXPECT_FALSE(CUserPrompts::OpenUrl(nullptr, url, QStringLiteral("运行缺省浏览器失败")));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("运行缺省浏览器失败"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  // Both attempts reached the desktop, the failed one included, so the URL is recorded twice.
  EXPECT_EQ(prompts.opened, (std::vector<QUrl>{url, url}));
}

TEST(UserPrompts, AStandInGivesBackTheOneItReplaced) {
  CFakePrompts outer;
  {
    // While it lives, the inner object takes the place of the outer one, and boxes shown now are
    // recorded only in the inner one.
    CFakePrompts inner;
    CUserPrompts::Show(nullptr, QMessageBox::Information, QStringLiteral("inner"));
    EXPECT_EQ(inner.Texts(), std::vector<QString>{QStringLiteral("inner")});
  }
  // After the inner object is destroyed, boxes reach the outer one again, and its record holds
  // only this later text.
  CUserPrompts::Show(nullptr, QMessageBox::Information, QStringLiteral("outer"));
  EXPECT_EQ(outer.Texts(), std::vector<QString>{QStringLiteral("outer")});
}

}  // namespace
