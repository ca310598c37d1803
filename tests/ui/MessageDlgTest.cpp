// The program's message boxes as the prompts show them: within the free area of their screen, buttons in view,
// whatever the length of their text, which scrolls where it does not fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestScreens.h"
#include "ui/MessageDlg.h"
#include "ui/UserPrompts.h"

namespace {

/** What a box showed, read while it was shown. */
struct ShownBox {
  bool seen = false;
  QRect frame;                 ///< the box with its title bar and borders
  std::vector<QRect> buttons;  ///< each visible button, in global coordinates
  QString text;                ///< all of its text
  bool scrolls = false;        ///< a scroll bar of its text is shown
  int scrollRange = 0;         ///< how far the text scrolls down
};

/** Reads the first message box that comes up, whatever dialog shows it, then answers it with `answer`. */
class BoxReader {
 public:
  BoxReader(ShownBox& shown, QDialogButtonBox::StandardButton answer) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this, &shown, answer] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      const auto* buttons = box->findChild<QDialogButtonBox*>();
      if (buttons == nullptr) return;
      m_timer.stop();
      shown.seen = true;
      shown.frame = box->frameGeometry();
      for (QAbstractButton* button : buttons->buttons())
        if (button->isVisible()) shown.buttons.emplace_back(button->mapToGlobal(QPoint(0, 0)), button->size());
      for (const QLabel* label : box->findChildren<QLabel*>()) shown.text += label->text();
      if (const QScrollArea* area = box->findChild<QScrollArea*>()) {
        shown.scrolls = area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible();
        shown.scrollRange = area->verticalScrollBar()->maximum();
      }
      buttons->button(answer)->click();
    });
    m_timer.start();
  }

 private:
  QTimer m_timer;
};

struct TextCase {
  const char* name;
  QString text;
  bool scrolls;
};

std::vector<TextCase> Texts() {
  QString lines = QStringLiteral("警告：下列 200 个重复组的所有副本都在处理列表中：\n");
  for (int i = 0; i < 200; ++i)
    lines += QStringLiteral("  /home/user/照片/二〇二五年/第 %1 组/IMG_%1.jpg\n").arg(i, 4, 10, QLatin1Char('0'));
  return {
      {"a short message", QStringLiteral("文件操作完成。"), false},
      {"two hundred lines", lines, true},
      {"a path longer than any screen is wide", QStringLiteral("找不到文件：/") + QString(600, QLatin1Char('x')), true},
  };
}

TEST(MessageDlg, EveryBoxStaysWithinItsScreenWithItsButtonsInView) {
  std::vector<QSize> sizes = test_screens::Sizes();
  sizes.push_back(test_screens::NetbookSize());
  for (const QSize& size : sizes) {
    QScreen* screen = test_screens::ScreenOfSize(size);
    ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
    const QRect free = screen->availableGeometry();
    QWidget window;
    window.setScreen(screen);
    window.setGeometry(QRect(free.topLeft() + QPoint(40, 40), QSize(400, 300)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const TextCase& c : Texts()) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " + c.name);
      ShownBox shown;
      const BoxReader reader(shown, QDialogButtonBox::No);
      const auto answer = CUserPrompts::Show(&window, QMessageBox::Warning, c.text, QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::No);
      ASSERT_TRUE(shown.seen);
      EXPECT_EQ(answer, QMessageBox::No);
      EXPECT_TRUE(free.contains(shown.frame))
          << shown.frame.x() << "," << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height();
      ASSERT_EQ(shown.buttons.size(), 2u);
      for (const QRect& button : shown.buttons) EXPECT_TRUE(shown.frame.contains(button));
      EXPECT_EQ(shown.text, c.text) << "the whole text is there to read";
      EXPECT_EQ(shown.scrolls, c.scrolls);
      if (c.scrolls && c.text.count(QLatin1Char('\n')) > 100) {
        EXPECT_GT(shown.scrollRange, 0);
      }
    }
  }
}

// Escape and the window's close button answer as in Qt's message box: Cancel, else the only button, else the one
// button that rejects or says no. A box with two buttons that say no leaves the answer to a button.
TEST(MessageDlg, EscapeAnswersWithTheButtonThatTurnsTheQuestionDown) {
  const struct {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
  } cases[] = {
      {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel},
      {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
      {QMessageBox::Ok, QMessageBox::Ok},
      {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort},
      {QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll, QMessageBox::NoButton},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    CMessageDlg box(QMessageBox::Question, QStringLiteral("Geminor"), QStringLiteral("继续吗？"), c.buttons);
    QTimer::singleShot(0, &box, [&box] {
      QTest::keyClick(&box, Qt::Key_Escape);
      if (box.isVisible()) box.close();
      if (box.isVisible()) box.ButtonOf(QMessageBox::Yes)->click();
    });
    const QMessageBox::StandardButton answer = box.Ask();
    EXPECT_EQ(answer, c.escape == QMessageBox::NoButton ? QMessageBox::Yes : c.escape);
  }
}

}  // namespace
