// The program's file dialogs as they open over a window on a laptop's screen: the sizes, kinds and dates of a
// folder's entries show whole, in columns that all lie in the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/EventPump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScreens.h"
#include "tests/support/UiFonts.h"
#include "ui/UserPrompts.h"

namespace {

/** The list of the detail view and its header, once the dialog's widgets are made. */
QTreeView* DetailView(QFileDialog& dialog) { return dialog.findChild<QTreeView*>(QStringLiteral("treeView")); }

/** The entries the dialog lists for its folder. */
int ListedEntries(QFileDialog& dialog) {
  const QTreeView* view = DetailView(dialog);
  return view != nullptr && view->model() != nullptr ? view->model()->rowCount(view->rootIndex()) : 0;
}

/**
 * What the dialog's detail view does not show whole: a size, kind or date (or a column's caption) wider than its
 * column, and a column that reaches beyond the list's right edge.
 */
std::vector<std::string> CutShort(QFileDialog& dialog) {
  std::vector<std::string> cut;
  QTreeView* view = DetailView(dialog);
  if (view == nullptr) return {"no detail view"};
  const QHeaderView* header = view->header();
  const QModelIndex root = view->rootIndex();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const std::string caption = view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    if (header->sectionViewportPosition(column) + header->sectionSize(column) > view->viewport()->width())
      cut.push_back(caption + " beyond the list's edge");
    if (column == 0) continue;  // a long name may be shortened, as in any file manager
    if (header->sectionSize(column) < header->sectionSizeHint(column)) cut.push_back(caption + " (its caption)");
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      const QModelIndex index = view->model()->index(row, column, root);
      const QString text = index.data().toString();
      // The text and the room the delegate keeps on either side of it.
      const int needed = view->fontMetrics().horizontalAdvance(text) +
                         2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      if (header->sectionSize(column) < needed) cut.push_back(caption + " \"" + text.toStdString() + "\"");
    }
  }
  return cut;
}

class FileDialogColumnsTestBase : public ::testing::Test {
 protected:
  // The kinds of files read in the program's language.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
  void TearDown() override { QLocale::setDefault(m_locale); }

  QLocale m_locale;
};

// Under each of the interface fonts users have.
class FileDialogColumnsTest : public UnderEachUiFont<FileDialogColumnsTestBase> {};

TEST_P(FileDialogColumnsTest, EveryFileDialogShowsTheSizesKindsAndDatesOfAFolderWhole) {
  if (!RunsHere()) return;
  TempDir dir;
  dir.WriteFile("说明.txt", "纯文本");
  dir.WriteFile("季度报告.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  dir.WriteFile("照片.jpg", std::string("\xff\xd8\xff\xe0", 4) + "JFIF");
  std::filesystem::create_directory(dir / "子文件夹");
  const QString folder = QString::fromStdString(dir.Path());

  // The window the dialogs open over, on a laptop's screen.
  QScreen* screen = test_screens::ScreenOfSize({1366, 768});
  ASSERT_NE(screen, nullptr) << "the tests run on the offscreen platform with its test screens";
  QWidget window;
  window.setGeometry(screen->availableGeometry().adjusted(40, 40, -40, -40));
  window.show();

  const struct {
    const char* name;
    int entries;
    std::function<void()> ask;
  } cases[] = {
      {"open", 4,
       [&] { CUserPrompts::AskOpenFileName(&window, QStringLiteral("打开"), folder, QStringLiteral("所有文件 (*)")); }},
      {"save", 4,
       [&] {
         CUserPrompts::AskSaveFileName(&window, QStringLiteral("另存为"), folder + QStringLiteral("/新建.txt"),
                                       QStringLiteral("所有文件 (*)"), QStringLiteral("txt"));
       }},
      {"folder", 1, [&] { CUserPrompts::AskFolder(&window, QStringLiteral("选择文件夹"), folder); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cut = {"the dialog never listed the folder"};
    bool onScreen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || ListedEntries(*dialog) < c.entries) return;
      // The entries are listed; the columns take their widths as the folder's details arrive.
      poll.stop();
      PumpUntil([&] { return CutShort(*dialog).empty(); });
      cut = CutShort(*dialog);
      onScreen = screen->availableGeometry().contains(dialog->frameGeometry());
      dialog->reject();
    });
    poll.start();
    c.ask();
    EXPECT_EQ(cut, std::vector<std::string>());
    EXPECT_TRUE(onScreen);
  }
}

INSTANTIATE_TEST_SUITE_P(UiFonts, FileDialogColumnsTest, ::testing::ValuesIn(ui_fonts::Families()), ui_fonts::CaseName);

}  // namespace
