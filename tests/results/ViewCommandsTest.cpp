// The results view's actions and their enabled states, the context menus, file actions and printing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>
#include <cstdio>

#include "results/FilePropertyViewWnd.h"
#include "results/FilterEditAction.h"
#include "results/ResultCommandIds.h"
#include "tests/results/MarkingFixture.h"
#include "tests/results/ViewGrouping.h"
#include "tests/support/TempDir.h"

namespace {
/** The ids of a menu's items in order, 0 for a separator, -1 for a submenu. */
std::vector<int> MenuIds(const QMenu& menu) {
  std::vector<int> ids;
  for (const QAction* action : menu.actions())
    ids.push_back(action->isSeparator() ? 0 : action->menu() != nullptr ? -1 : action->data().toInt());
  return ids;
}

/** Chooses the item `id` of the popup menu that opens next (the default item when `id` is 0). */
void ChooseInNextPopup(int id) {
  // The zero-delay timer is queued before the menu opens and fires inside the event loop that the
  // popup's blocking exec runs. Callers must therefore call this before the action that opens the
  // menu.
  QTimer::singleShot(0, [id] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // If no popup is open when the timer fires, nothing is chosen.
    if (popup == nullptr) return;
    QAction* chosen = popup->defaultAction();
    for (QAction* action : popup->actions())
      if (id != 0 && action->data().toInt() == id) chosen = action;
    // With neither a default nor a matching item, closing the popup lets the blocking exec return
    // without a choice, so the test does not hang.
    if (chosen == nullptr) {
      popup->close();
      return;
    }
    popup->setActiveAction(chosen);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return on the active item triggers it through the menu itself, as a user's key press would.
    QApplication::sendEvent(popup, &press);
  });
}

/** Right-clicks the middle of a display row. */
void RightClickRow(CPairhoundView& view, int row) {
  // Takes the cell of the name column so the point lies inside a real row.
  const QRect rect = view.visualRect(view.Model()->index(row, kColName));
  // The event carries the cell centre in viewport coordinates and in global ones, and it is sent
  // to the viewport, where the item view receives its context menu events.
  QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), view.viewport()->mapToGlobal(rect.center()));
  QApplication::sendEvent(view.viewport(), &event);
}

// Actions that share one enable rule: off while the list is empty or a scan runs, on once results
// are shown.
const std::vector<int> kResultsRule = {ID_RESULTS_MARK_ALL,    ID_RESULTS_CLEAR_MARKS,   ID_RESULTS_MARK_OLDER,
                                       ID_RESULTS_MARK_NEWER,  ID_RESULTS_MARK_FIRST,    ID_RESULTS_MARK_ALL_BUT_FIRST,
                                       ID_RESULTS_MOVE_MARKED, ID_RESULTS_DELETE_MARKED, ID_RESULTS_ZIP_MARKED,
                                       ID_FILE_PRINT,          ID_FILE_PRINT_PREVIEW};
}  // namespace

class ViewCommandsTest : public MarkingFixture {
 protected:
  void FillList() {
    // Two groups of two files: a.txt at 300 bytes in /one and /two, and b.txt at 500 bytes in /one
    // and /three. The sort and row tests below depend on these sizes and folders.
    AddGroup(m_list, {MakeFile("a.txt", "/one", 300, 1), MakeFile("a.txt", "/two", 300, 2)});
    AddGroup(m_list, {MakeFile("b.txt", "/one", 500, 3), MakeFile("b.txt", "/three", 500, 4)});
  }
};

TEST_F(ViewCommandsTest, EveryActionCarriesItsIdAndFollowsItsEnableRule) {
  CPairhoundView& view = MakeView();
  for (int id : kResultsRule) {
    // Each action stores its command id in its data, which is how menus and the helpers here find
    // it.
    ASSERT_NE(view.Action(id), nullptr) << id;
    EXPECT_EQ(view.Action(id)->data().toInt(), id);
    EXPECT_FALSE(view.Action(id)->isEnabled()) << id;
  }
  EXPECT_FALSE(view.Action(ID_RESULTS_FILTER)->isEnabled());
  // Opening a file is a row-menu command only, so the view makes no action for it.
  EXPECT_EQ(view.Action(ID_RESULTS_OPEN_FILE), nullptr);

  FillList();
  // Populate reads the filled list. The enable rule then sees results and switches the actions on.
  view.Populate();
  for (int id : kResultsRule) EXPECT_TRUE(view.Action(id)->isEnabled()) << id;
  EXPECT_TRUE(view.Action(ID_RESULTS_FILTER)->isEnabled());
  EXPECT_TRUE(view.Action(ID_RESULTS_FILTER_EDIT)->isEnabled());
  // Clearing the filter needs a filter, so it stays off until "a." is set just below.
  EXPECT_FALSE(view.Action(ID_RESULTS_CLEAR_FILTER)->isEnabled());
  view.OnFilterEditExecute("a.");
  EXPECT_TRUE(view.Action(ID_RESULTS_CLEAR_FILTER)->isEnabled());

  // The fixture's scanning flag is read when UpdateCommandStates runs. Every rule action, the
  // filter edit and the filter clearing go off, while the size display option stays usable.
  m_scanning = true;
  view.UpdateCommandStates();
  for (int id : kResultsRule) EXPECT_FALSE(view.Action(id)->isEnabled()) << id;
  EXPECT_FALSE(view.Action(ID_RESULTS_CLEAR_FILTER)->isEnabled());
  EXPECT_FALSE(view.Action(ID_RESULTS_FILTER_EDIT)->isEnabled());
  EXPECT_TRUE(view.Action(ID_VIEW_SIZE_KB)->isEnabled());
}

TEST_F(ViewCommandsTest, OptionCommandsTickTheCurrentValueAndApplyIt) {
  FillList();
  CPairhoundView& view = MakeView();
  // A fresh view ticks the default of each option: sizes in bytes, a solid grid, and automatic
  // column sizing.
  EXPECT_TRUE(view.Action(ID_VIEW_SIZE_BYTES)->isChecked());
  EXPECT_TRUE(view.Action(ID_VIEW_GRID_SOLID)->isChecked());
  EXPECT_TRUE(view.Action(ID_VIEW_AUTO_COLUMN_SIZING)->isChecked());

  view.Action(ID_VIEW_SIZE_KB)->trigger();
  // The choice is written to the registry and the model reformats at once. Row 1 is the first file
  // under the heading at row 0, and its 300 bytes read "0.3 KB".
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 0), 3);
  EXPECT_EQ(view.Model()->data(view.Model()->index(1, kColSize)).toString(), QStringLiteral("0.3 KB"));
  // The ticks follow the current value when the states are updated, so they are checked only after
  // this call.
  view.UpdateCommandStates();
  EXPECT_TRUE(view.Action(ID_VIEW_SIZE_KB)->isChecked());
  EXPECT_FALSE(view.Action(ID_VIEW_SIZE_BYTES)->isChecked());

  view.Action(ID_VIEW_GRID_DASHES)->trigger();
  EXPECT_EQ(view.ReportGridStyle(), EGridStyle::Dashes);
  // These options are toggles: one trigger flips each from its default. The grid choice lands in
  // the registry as well.
  view.Action(ID_VIEW_AUTO_COLUMN_SIZING)->trigger();
  EXPECT_FALSE(view.AutoColumnSizing());
  view.Action(ID_VIEW_SHADE_GROUP_HEADINGS)->trigger();
  EXPECT_TRUE(view.ShadeGroupHeadings());
  view.Action(ID_VIEW_GROUP_BY_SORTED_COLUMN)->trigger();
  EXPECT_FALSE(view.GroupBySortedCol());
  view.UpdateCommandStates();
  EXPECT_FALSE(view.Action(ID_VIEW_AUTO_COLUMN_SIZING)->isChecked());
  EXPECT_TRUE(view.Action(ID_VIEW_SHADE_GROUP_HEADINGS)->isChecked());
  EXPECT_FALSE(view.Action(ID_VIEW_GROUP_BY_SORTED_COLUMN)->isChecked());
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ReportGridStyle", 0), 3);
}

TEST_F(ViewCommandsTest, GroupBoxSitsAboveTheHeaderWhileShown) {
  FillList();
  CPairhoundView& view = MakeView();
  view.show();
  // Records the header's top edge while no group box is shown, so the shift can be measured.
  const int headerTop = view.header()->geometry().top();
  view.Action(ID_VIEW_GROUP_BOX)->trigger();
  EXPECT_TRUE(view.IsGroupBoxVisible());
  // The shown group box pushes the header down, and the rows start at or below the header's bottom
  // edge.
  EXPECT_GT(view.header()->geometry().top(), headerTop);
  EXPECT_GE(view.viewport()->geometry().top(), view.header()->geometry().bottom());
  // The header menu's group box command hides the box again, and the header returns to its first
  // place.
  view.RunHeaderCommand(ID_HEADER_GROUP_BOX, kColName);
  EXPECT_FALSE(view.IsGroupBoxVisible());
  EXPECT_EQ(view.header()->geometry().top(), headerTop);
}

TEST_F(ViewCommandsTest, ContextMenusHoldTheirItemsInOrder) {
  CPairhoundView& view = MakeView();
  // The menus are created without a parent and owned by the unique pointers. Their id lists pin
  // the order of items and separators.
  std::unique_ptr<QMenu> fileMenu(view.CreateFileRowMenu(nullptr));
  EXPECT_EQ(MenuIds(*fileMenu),
            (std::vector<int>{32844, 32878, 32843, 0, 32846, 32845, 32895, 0, 32828, 32830, 32829, 0, 32847, 32848,
                              32849, 0, 32853}));
  EXPECT_EQ(fileMenu->defaultAction()->data().toInt(), ID_RESULTS_OPEN_FILE);
  std::unique_ptr<QMenu> groupMenu(view.CreateGroupRowMenu(nullptr));
  EXPECT_EQ(MenuIds(*groupMenu), (std::vector<int>{32810, 32811, 0, 32845, 32850}));

  // The size column is set to right alignment first, so the alignment submenu's ticks can be
  // checked against it.
  view.Model()->SetColumnAlignment(kColSize, Qt::AlignRight);
  std::unique_ptr<QMenu> headerMenu(view.CreateHeaderMenu(kColSize, nullptr));
  // The header menu for the size column starts with the column submenu and ends with the alignment
  // submenu, which MenuIds reports as -1.
  EXPECT_EQ(MenuIds(*headerMenu), (std::vector<int>{-1, 2, 3, 0, 5, 0, 1, 6, 0, 7, -1}));
  const QMenu* columns = headerMenu->actions().front()->menu();
  // The column submenu lists the columns from kColName on. As the indexing here assumes, item i
  // stands for column i + 2, and its command id is ID_HEADER_COLUMN_FIRST plus the column.
  ASSERT_EQ(columns->actions().size(), kResultColumnCount - 2);
  EXPECT_EQ(columns->actions().front()->data().toInt(), int(ID_HEADER_COLUMN_FIRST) + int(kColName));
  EXPECT_FALSE(columns->actions()[kColType - 2]->isChecked());
  EXPECT_TRUE(columns->actions()[kColFolder - 2]->isChecked());
  const QMenu* alignment = headerMenu->actions().back()->menu();
  EXPECT_EQ(MenuIds(*alignment), (std::vector<int>{201, 202, 203}));
  EXPECT_FALSE(alignment->actions()[0]->isChecked());
  // The tick sits on the alignment that was just set and not on the first item.
  EXPECT_TRUE(alignment->actions()[1]->isChecked());

  std::unique_ptr<QMenu> markMenu(view.CreateHeaderMenu(kColMark, nullptr));
  // The menu opened on the mark column has its second item disabled.
  EXPECT_FALSE(markMenu->actions()[1]->isEnabled());
}

TEST_F(ViewCommandsTest, HeaderCommandsChangeOnlyTheClickedOrChosenColumn) {
  FillList();
  CPairhoundView& view = MakeView();
  // Alignment changes only the clicked column. The model hands it to the cells through
  // TextAlignmentRole, whose horizontal bits are compared.
  view.RunHeaderCommand(ID_HEADER_ALIGN_CENTER, kColFolder);
  EXPECT_EQ(view.Model()->ColumnAlignment(kColFolder), Qt::AlignHCenter);
  EXPECT_EQ(view.Model()->ColumnAlignment(kColName), Qt::AlignLeft);
  EXPECT_EQ(view.Model()->data(view.Model()->index(1, kColFolder), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

  // A column toggle's id names its own column (kColType here), so the clicked folder column is
  // left shown.
  view.RunHeaderCommand(int(ID_HEADER_COLUMN_FIRST) + int(kColType), kColFolder);
  EXPECT_TRUE(view.IsColumnVisible(kColType));
  EXPECT_TRUE(view.IsColumnVisible(kColFolder));
  // Removing acts on the clicked column, kColOwner, and leaves the column just shown in place.
  view.RunHeaderCommand(ID_HEADER_REMOVE_COLUMN, kColOwner);
  EXPECT_FALSE(view.IsColumnVisible(kColOwner));
  EXPECT_TRUE(view.IsColumnVisible(kColType));

  // Sorting groups by the clicked column in the chosen order.
  view.RunHeaderCommand(ID_HEADER_SORT_DESCENDING, kColFolder);
  EXPECT_EQ(view.Model()->GroupColumn(), kColFolder);
  EXPECT_EQ(view.Model()->GroupOrder(), Qt::DescendingOrder);
  // Sorting on the mark column changes nothing, so the grouping stays on the folder column.
  view.RunHeaderCommand(ID_HEADER_SORT_ASCENDING, kColMark);
  EXPECT_EQ(view.Model()->GroupColumn(), kColFolder);
  // The field chooser needs no column, so -1 is passed and the command only reaches the frame.
  view.RunHeaderCommand(ID_HEADER_FIELD_CHOOSER, -1);
  EXPECT_EQ(m_actions.calls, std::vector<std::string>{"field chooser"});
}

TEST_F(ViewCommandsTest, HeaderMenuSortOrdersTheHeadingsInGroupedModeAndTheFilesOtherwise) {
  FillList();
  CPairhoundView& view = MakeView();
  view.show();
  // Queues the choice, then raises the header's context menu 4 pixels inside the column's section,
  // as a right-click there would.
  const auto chooseInHeaderMenu = [&view](int column, int id) {
    ChooseInNextPopup(id);
    emit view.header()->customContextMenuRequested(QPoint(view.header()->sectionViewportPosition(column) + 4, 4));
  };
  // Both helpers read the file of a row's record, so they only fit file rows, never heading rows.
  const auto sizeOfRow = [&view](int row) { return view.Model()->RecordAt(row)->GetFile()->GetSize(); };
  const auto folderOfRow = [&view](int row) { return view.Model()->RecordAt(row)->GetFile()->GetFolder(); };

  // Grouped mode: the chosen column becomes the grouping column in the chosen order, as a header click does.
  chooseInHeaderMenu(kColSize, ID_HEADER_SORT_DESCENDING);
  // Grouped by size descending, the rows run heading, 500, 500, heading, 300, 300. That is why row
  // 1 holds 500 and row 4 holds 300.
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);
  EXPECT_EQ(view.header()->sortIndicatorSection(), kColSize);
  EXPECT_EQ(view.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  ASSERT_TRUE(view.Model()->IsHeadingRow(0));
  EXPECT_EQ(sizeOfRow(1), 500);
  EXPECT_EQ(sizeOfRow(4), 300);
  // Ascending reverses the groups, so the 300-byte group comes first.
  chooseInHeaderMenu(kColSize, ID_HEADER_SORT_ASCENDING);
  EXPECT_EQ(sizeOfRow(1), 300);
  EXPECT_EQ(view.header()->sortIndicatorOrder(), Qt::AscendingOrder);

  // Otherwise the files under each heading are sorted and the headings stay.
  view.SetGroupBySortedCol(false);
  chooseInHeaderMenu(kColFolder, ID_HEADER_SORT_DESCENDING);
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);
  EXPECT_EQ(sizeOfRow(1), 300);
  // The 300-byte group lists /two before /one under folder descending, and ascending turns that
  // around.
  EXPECT_EQ(folderOfRow(1), "/two");
  EXPECT_EQ(folderOfRow(2), "/one");
  chooseInHeaderMenu(kColFolder, ID_HEADER_SORT_ASCENDING);
  EXPECT_EQ(folderOfRow(1), "/one");
}

TEST_F(ViewCommandsTest, FileRowCommandsReachTheFrameWithTheRowsPath) {
  FillList();
  CPairhoundView& view = MakeView();
  // Row 2 is the second a.txt, because row 0 is the heading and row 1 holds /one/a.txt.
  ASSERT_FALSE(view.Model()->IsHeadingRow(2));
  for (int id : {ID_RESULTS_OPEN_FILE, ID_RESULTS_EXPLORE_FOLDER, ID_RESULTS_PROPERTIES, ID_RESULTS_COMMAND_PROMPT,
                 ID_RESULTS_RENAME_FILE})
    view.RunFileRowCommand(id, 2);
  // Row 0 is a heading, so opening a file there calls nothing, and only five calls are recorded.
  view.RunFileRowCommand(ID_RESULTS_OPEN_FILE, 0);
  EXPECT_EQ(m_actions.calls, (std::vector<std::string>{"open /two/a.txt", "explore /two/a.txt", "properties /two/a.txt",
                                                        "prompt /two", "rename /two/a.txt"}));
}

TEST_F(ViewCommandsTest, ARenamedFileTakesItsNewPlaceAtTheNextGrouping) {
  FillList();
  CPairhoundView& view = MakeView();
  // Row 3 is the heading of the b.txt group, and row 5 is its second file, /three/b.txt.
  ASSERT_TRUE(view.Model()->HeadingCaption(3).startsWith("名称：b.txt "));
  // The fake actions answer the rename with this name.
  m_actions.renameTo = "0.txt";
  view.RunFileRowCommand(ID_RESULTS_RENAME_FILE, 5);
  // The renamed row shows its new name but keeps its place until the next grouping.
  EXPECT_EQ(view.Model()->data(view.Model()->index(5, kColName)).toString(), QStringLiteral("0.txt"));

  GroupByColumn(view, kColName);
  // Regrouping by name gives three headings, because "0.txt" no longer matches "b.txt". The rows
  // run heading 0, file 1, heading 2, files 3 and 4, heading 5, file 6, and "0.txt" sorts first.
  ASSERT_EQ(view.Model()->HeadingCount(), 3);
  EXPECT_TRUE(view.Model()->HeadingCaption(0).startsWith("名称：0.txt ")) << view.Model()->HeadingCaption(0).toStdString();
  EXPECT_TRUE(view.Model()->HeadingCaption(2).startsWith("名称：a.txt ")) << view.Model()->HeadingCaption(2).toStdString();
  EXPECT_TRUE(view.Model()->HeadingCaption(5).startsWith("名称：b.txt ")) << view.Model()->HeadingCaption(5).toStdString();
}

TEST_F(ViewCommandsTest, MarkCommandsOfTheRowMenusActOnTheRowsGroup) {
  FillList();
  CPairhoundView& view = MakeView();
  // Row 5 belongs to the second group, so both of its files are marked.
  view.RunFileRowCommand(ID_RESULTS_MARK_GROUP, 5);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}}));
  view.RunFileRowCommand(ID_RESULTS_UNMARK_GROUP, 4);
  view.RunFileRowCommand(ID_RESULTS_MARK_FILE, 1);
  // Marking the same file twice leaves it marked, and unmarking row 4's group cleared the second
  // group. Only the first file of the first group is marked.
  view.RunFileRowCommand(ID_RESULTS_MARK_FILE, 1);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{1, 0}, {0, 0}}));
  // Row 3 is the second group's heading and row 0 the first group's heading, so these commands
  // swap the marks back.
  view.RunGroupRowCommand(ID_RESULTS_MARK_GROUP, 3);
  view.RunGroupRowCommand(ID_GROUP_UNMARK_FILES, 0);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}}));
  // A file command run from a heading row reaches nothing.
  view.RunGroupRowCommand(ID_RESULTS_OPEN_FILE, 0);
  EXPECT_TRUE(m_actions.calls.empty());

  Ungroup(view);
  // Without grouping, the unmark-group command from row 3 leaves the second group's marks as they
  // were.
  view.RunFileRowCommand(ID_RESULTS_UNMARK_GROUP, 3);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}}));

  GroupByColumn(view, kColName);
  // Collapsing leaves only the two headings as rows. Expanding brings back 2 headings and 4 files.
  view.RunGroupRowCommand(ID_GROUP_COLLAPSE_ALL, 0);
  EXPECT_EQ(view.Model()->rowCount(), 2);
  view.RunGroupRowCommand(ID_GROUP_EXPAND_ALL, 1);
  EXPECT_EQ(view.Model()->rowCount(), 6);
}

TEST_F(ViewCommandsTest, CopyingPathsPutsThemOnTheClipboardAndNothingWhenNoneIsMarked) {
  FillList();
  CPairhoundView& view = MakeView();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("before");
  // With no marks, copying marked paths leaves the clipboard untouched.
  view.RunFileRowCommand(ID_RESULTS_COPY_MARKED_PATHS, 1);
  EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
  view.RunFileRowCommand(ID_RESULTS_COPY_PATH, 4);
  // One path is copied, followed by a CR LF line end.
  EXPECT_EQ(clipboard->text(), QStringLiteral("/one/b.txt\r\n"));
  view.MarkAllButFirstInGroups();
  // Copying marked paths ignores the clicked row. It copies each marked path with its own CR LF,
  // in list order.
  view.RunFileRowCommand(ID_RESULTS_COPY_MARKED_PATHS, 1);
  EXPECT_EQ(clipboard->text(), QStringLiteral("/two/a.txt\r\n/three/b.txt\r\n"));
}

// A file name that is not valid text is copied alike by the file menu's "copy path" and by the properties pane's
// copy: the pane's full path line holds exactly the path the menu put on the clipboard as one line.
TEST_F(ViewCommandsTest, ANameThatIsNotTextIsCopiedAlikeByTheFileMenuAndByThePropertiesPane) {
  TempDir dir;
  const std::string name = "bad\xFF\xC3 name.txt";
  const std::string path = dir.WriteFile(name, "same");
  dir.WriteFile("copy/" + name, "same");
  // The same name sits in the folder and in its copy subfolder, so the two files form one group.
  AddGroup(m_list, {MakeFile(name, dir.Path(), 4), MakeFile(name, dir / "copy", 4)});
  CPairhoundView& view = MakeView();
  view.show();
  int row = -1;
  // Searches for the row by path, since heading rows have no record and the row order is not fixed
  // here.
  for (int r = 0; r < view.Model()->rowCount() && row < 0; ++r) {
    const CDupFileRecord* record = view.Model()->RecordAt(r);
    if (record != nullptr && record->GetFile()->GetFullPath() == path) row = r;
  }
  ASSERT_GE(row, 0);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  // The copy goes through a real right-click and popup, the way a user takes it.
  ChooseInNextPopup(ID_RESULTS_COPY_PATH);
  RightClickRow(view, row);
  const QString copied = clipboard->text();
  // Only the readable tail is checked, because the bytes before it are not valid text.
  ASSERT_TRUE(copied.endsWith(QStringLiteral(" name.txt\r\n"))) << copied.toStdString();
  // Drops the CR LF so the bare path can be found inside the pane's text.
  const QString fromMenu = copied.chopped(2);

  CFilePropertyViewWnd pane(nullptr, false);
  ASSERT_TRUE(pane.ShowFileProperties(path));
  clipboard->clear();
  pane.CopyAction()->trigger();
  const QString fromPane = clipboard->text();
  // The pane's copied text has the full path as a line of its own, equal to the menu's path.
  EXPECT_TRUE(fromPane.contains(QStringLiteral("\r\nFull path: ") + fromMenu + QStringLiteral("\r\n")))
      << fromPane.toStdString();
}

TEST_F(ViewCommandsTest, MarkedFilesActionNeedsMarksAndPurgesTheListAfterOk) {
  TempDir dir;
  dir.WriteFile("one/a.txt", "abc");
  // a.txt in one and two share content, as do three and four, which forms the two groups below.
  const std::string two = dir.WriteFile("two/a.txt", "abc");
  dir.WriteFile("three/a.txt", "xyz");
  const std::string four = dir.WriteFile("four/a.txt", "xyz");
  AddGroup(m_list, {MakeFile("a.txt", dir / "one", 3), MakeFile("a.txt", dir / "two", 3)});
  AddGroup(m_list, {MakeFile("a.txt", dir / "three", 3), MakeFile("a.txt", dir / "four", 3)});
  CPairhoundView& view = MakeView();
  int changed = 0;
  std::vector<std::string> vanished;
  // Counts each filesChanged signal and keeps the paths of the files it names.
  QObject::connect(&view, &CPairhoundView::filesChanged, [&](const std::vector<CMarkedFile>& files) {
    ++changed;
    vanished = PathsOf(files);
  });

  // With nothing marked, the action stops at a critical message and reaches neither the manager
  // nor the frame.
  view.Action(ID_RESULTS_DELETE_MARKED)->trigger();
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].text, QStringLiteral("请在处理前标记一个或多个重复文件路径。"));
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(m_actions.calls.empty());

  Ungroup(view);
  view.MarkAllButFirstInGroups();
  // The fake manager declines. The run returns 1, and the list and the signal are left untouched.
  m_actions.managerAnswer = [] { return false; };
  EXPECT_EQ(view.RunMarkedFilesAction(EResultMgrMode::Delete), 1);
  // The manager gets the marked paths in list order: the second file of each group.
  EXPECT_EQ(m_actions.managerPaths, (std::vector<std::string>{two, four}));
  EXPECT_EQ(m_list.GetGroupCount(), 2u);
  EXPECT_EQ(changed, 0);

  // The fake manager now deletes four and reports success, so the view must purge the list.
  m_actions.managerAnswer = [&] { return std::remove(four.c_str()) == 0; };
  view.Action(ID_RESULTS_ZIP_MARKED)->trigger();
  // The call reports the 2 marked files.
  EXPECT_EQ(m_actions.calls.back(), "manager 2");
  // Losing four leaves /three alone, and its group leaves the list with it, so one group of two
  // files stays.
  ASSERT_EQ(m_list.GetGroupCount(), 1u);
  EXPECT_EQ(view.Model()->DisplayedRecordCount(), 2);
  EXPECT_EQ(changed, 1);
  // Only the file that is gone left because it vanished; its copy left the list with it but is still there.
  EXPECT_EQ(vanished, std::vector<std::string>{four});
}

TEST_F(ViewCommandsTest, FilterEditBoxFollowsTheFilterAndSetsItOnReturn) {
  FillList();
  CPairhoundView& view = MakeView();
  QToolBar toolbar;
  // Adding the action to a toolbar makes it create one line edit, which EditBoxes lists.
  toolbar.addAction(view.Action(ID_RESULTS_FILTER_EDIT));
  auto* action = static_cast<CFilterEditAction*>(view.Action(ID_RESULTS_FILTER_EDIT));
  ASSERT_EQ(action->EditBoxes().size(), 1);
  auto* edit = qobject_cast<QLineEdit*>(action->EditBoxes().front());
  ASSERT_NE(edit, nullptr);

  view.SetTextFilter("b.t");
  // SetTextFilter pushes the new filter into the edit box.
  EXPECT_EQ(edit->text(), QStringLiteral("b.t"));
  edit->setText("a.t");
  emit edit->returnPressed();
  // Return in the box sets its text as the filter. "a.t" matches the two a.txt files.
  EXPECT_EQ(view.TextFilter(), QStringLiteral("a.t"));
  EXPECT_EQ(view.Model()->DisplayedRecordCount(), 2);

  m_scanning = true;
  view.UpdateCommandStates();
  // The scanning state reaches the edit box as well as the action.
  EXPECT_FALSE(edit->isEnabled());
}

TEST_F(ViewCommandsTest, RightClickOpensTheRowsMenuAndCarriesOutTheChoice) {
  FillList();
  CPairhoundView& view = MakeView();
  view.show();
  // Choice 0 takes the default item, which on a file row opens the file.
  ChooseInNextPopup(0);
  RightClickRow(view, 2);
  EXPECT_EQ(m_actions.calls, std::vector<std::string>{"open /two/a.txt"});

  ChooseInNextPopup(ID_RESULTS_MARK_GROUP);
  // Row 3 is the b.txt heading, so the group menu opens and marks that group.
  RightClickRow(view, 3);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}}));
  ChooseInNextPopup(ID_RESULTS_OPEN_FILE);
  // The heading's menu has no item with this id. The helper either takes the default or closes the
  // menu, and no open call is added.
  RightClickRow(view, 0);
  EXPECT_EQ(m_actions.calls.size(), 1u);
}
