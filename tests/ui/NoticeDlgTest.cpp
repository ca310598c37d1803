// A notice that can be switched off: what it shows, and its check box kept however it closes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "platform/WinRegistry.h"
#include "ui/NoticeDlg.h"

namespace {

// The title, the text and the name of the registry value that stores the check box, in the order
// the tests below read them back.
constexpr SNotice kTestNotice{"测试通知", "注意：这是一个测试通知。", "NoTestNotices"};

TEST(NoticeDlg, ShowsItsTitleAndText) {
  CNoticeDlg notice(kTestNotice);
  EXPECT_EQ(notice.windowTitle(), QStringLiteral("测试通知"));
  QStringList texts;
  for (const QLabel* label : notice.findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("注意：这是一个测试通知。")));
  EXPECT_EQ(notice.DontShowAgain()->text(), QStringLiteral("下次不再显示这个通知"));
  EXPECT_FALSE(notice.DontShowAgain()->isChecked());
}

TEST(NoticeDlg, StoresItsCheckBoxUnderItsOwnValueWhenItCloses) {
  const CWinRegistry registry;
  // Another notice's value, written first so that the last check can show that closing this notice
  // writes only its own value.
  registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoOtherNotices", 7);
  {
    CNoticeDlg notice(kTestNotice);
    notice.DontShowAgain()->setChecked(true);
    // Accepting with the box ticked stores 1 under NoTestNotices, and IsSuppressed then reads that
    // value as true.
    notice.accept();
  }
  EXPECT_TRUE(CNoticeDlg::IsSuppressed(kTestNotice));
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoTestNotices", 0), 1);
  {
    CNoticeDlg notice(kTestNotice);
    // This closes by close() rather than accept(), with the fresh box unticked, and the box's
    // state is still stored, as 0.
    notice.show();
    notice.close();
  }
  EXPECT_FALSE(CNoticeDlg::IsSuppressed(kTestNotice));
  // The stored 1 from before and the fallback of 1 both differ from 0, so this passes only if
  // closing wrote the value.
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoTestNotices", 1), 0);
  EXPECT_EQ(registry.GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoOtherNotices", 0), 7);
}

}  // namespace
