// The feedback dialog: each link shows its address and hands a mailto URL to the mail program.
#include <gtest/gtest.h>

#include <QLabel>
#include <QUrl>
#include <vector>

#include "app/FeedbackDlg.h"

TEST(FeedbackDlgTest, LinksOpenMailToTheirAddress) {
  CFeedbackDlg dialog;
  std::vector<QString> opened;
  dialog.SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url.toString());
    return true;
  });
  const std::pair<int, const char*> links[] = {{CFeedbackDlg::IDC_LINK_FEEDBACK, CFeedbackDlg::kFeedbackAddress},
                                               {CFeedbackDlg::IDC_LINK_ERROR_REPORT, CFeedbackDlg::kErrorReportAddress}};
  for (const auto& [id, address] : links) {
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
    ASSERT_NE(label, nullptr);
    const QString expected = QString("mailto:") + address;
    EXPECT_TRUE(label->text().contains(QString("href=\"%1\"").arg(expected))) << address;
    EXPECT_TRUE(label->text().contains(QString(">%1<").arg(address))) << address;
    emit label->linkActivated(expected);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), expected);
  }
  EXPECT_EQ(opened.size(), 2u);
}
