// The feedback dialog: each link shows an address, and clicking it hands the mail program a letter to that address.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <vector>

#include "app/FeedbackDlg.h"
#include "tests/support/FakePrompts.h"

// Each link's label holds HTML, so the test renders it to plain text to get the address a user
// sees, then checks that a click records exactly one mailto URL whose path is that same address.
TEST(FeedbackDlgTest, ClickingALinkWritesToTheAddressItShows) {
  CFakePrompts prompts;
  // This is a reference, so the loop sees each URL that a click appends while it runs.
  const std::vector<QUrl>& opened = prompts.opened;
  CFeedbackDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const int id : {CFeedbackDlg::IDC_LINK_FEEDBACK, CFeedbackDlg::IDC_LINK_ERROR_REPORT}) {
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
    ASSERT_NE(label, nullptr);
    QTextDocument shown;
    shown.setHtml(label->text());
    const QString address = shown.toPlainText();
    EXPECT_TRUE(address.contains('@')) << address.toStdString();
    const size_t before = opened.size();
    // The click lands 3 pixels in from the left at half the label's height, on the start of the
    // link text rather than empty label space.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, label->height() / 2));
    ASSERT_EQ(opened.size(), before + 1) << address.toStdString();
    EXPECT_EQ(opened.back().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.back().path(), address);
  }
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0], opened[1]) << "feedback and error reports go to addresses of their own";
  EXPECT_TRUE(prompts.messages.empty());
}

// With openSucceeds false, the fake reports failure, so the dialog still tries the mail program
// once and then shows exactly one critical message.
TEST(FeedbackDlgTest, AMailProgramThatCannotBeStartedIsTold) {
  CFakePrompts prompts;
  prompts.openSucceeds = false;
  CFeedbackDlg dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(CFeedbackDlg::IDC_LINK_FEEDBACK));
  ASSERT_NE(label, nullptr);
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, label->height() / 2));
  ASSERT_EQ(prompts.opened.size(), 1u);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("运行缺省邮件程序失败"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
}
