// The sheet that customises the main toolbar: commands by category, shown, hidden and put in order.
#include "app/CustomizeDlg.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each row of the command list and of the toolbar tree keeps its toolbar item under this role: a
// command id, kToolBarSeparator, a MenuItem, or kNewMenuItem for a menu of the user's own.
constexpr int kItemRole = Qt::UserRole;

// The commands of a menu and its submenus, in menu order.
void CollectCommands(const QMenu& menu, std::vector<int>& ids) {
  // A submenu's commands are listed under the top menu that holds it; separators and actions
  // without data add nothing.
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr)
      CollectCommands(*action->menu(), ids);
    else if (!action->isSeparator() && action->data().isValid())
      ids.push_back(action->data().toInt());
  }
}

// Strips the decorations of a menu caption: "Save &As..." loses "..." and then its &, giving "Save
// As"; "Open(&O)" is cut at its trailing "(&" to "Open".
QString PlainText(const QAction& action) {
  QString text = action.text();
  text.remove(QStringLiteral("..."));
  const qsizetype open = text.indexOf(QStringLiteral("(&"));
  if (open >= 0 && text.endsWith(QLatin1Char(')'))) text.truncate(open);
  return text.remove(QLatin1Char('&')).trimmed();
}

int ItemOf(const QTreeWidgetItem* row) { return row->data(0, kItemRole).toInt(); }

// Only top-level rows can be menus of the user's own; an entry inside such a menu keeps its own
// item, so it never matches here.
bool IsUserMenuRow(const QTreeWidgetItem* row) {
  return row != nullptr && row->parent() == nullptr && ItemOf(row) == CCustomizeDlg::kNewMenuItem;
}

}  // namespace

// The buttons are made before FillToolBarList, whose UpdateButtons enables two of them; the
// categories are built before their list is connected, and row 0 is chosen after, so ShowCategory
// can fill the command list.
CCustomizeDlg::CCustomizeDlg(const CCommandBars& commands, QWidget* parent)
    : QDialog(parent),
      m_commands(commands),
      m_categoryList(new QListWidget(this)),
      m_commandList(new QListWidget(this)),
      m_toolBarList(new QTreeWidget(this)) {
  setWindowTitle(QStringLiteral("自定义"));
  m_categoryList->setObjectName(QStringLiteral("categories"));
  m_commandList->setObjectName(QStringLiteral("commands"));
  m_toolBarList->setObjectName(QStringLiteral("toolbar"));
  m_toolBarList->setHeaderHidden(true);
  m_toolBarList->setColumnCount(1);

  // Makes a button in the dialog that runs the given member when clicked.
  const auto button = [this](const QString& text, void (CCustomizeDlg::*handler)()) {
    auto* b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  // These two are kept in members because UpdateButtons turns them on and off; the other buttons
  // are never touched again.
  m_addToMenu = button(QStringLiteral("添加到菜单(&M) >"), &CCustomizeDlg::OnAddToMenu);
  m_rename = button(QStringLiteral("重命名(&N)"), &CCustomizeDlg::OnRename);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(button(QStringLiteral("添加(&A) >"), &CCustomizeDlg::OnAdd));
  buttons->addWidget(m_addToMenu);
  buttons->addWidget(button(QStringLiteral("添加分隔符(&S)"), &CCustomizeDlg::OnAddSeparator));
  buttons->addWidget(button(QStringLiteral("< 移除(&R)"), &CCustomizeDlg::OnRemove));
  buttons->addWidget(m_rename);
  buttons->addSpacing(12);
  buttons->addWidget(button(QStringLiteral("上移(&U)"), &CCustomizeDlg::OnMoveUp));
  buttons->addWidget(button(QStringLiteral("下移(&D)"), &CCustomizeDlg::OnMoveDown));
  buttons->addSpacing(12);
  buttons->addWidget(button(QStringLiteral("重置(&E)"), &CCustomizeDlg::OnReset));
  buttons->addStretch();

  // Each caption names the list below it; as the list's buddy its & marks the access key instead of being printed.
  const auto caption = [this](const QString& text, QWidget* list) {
    auto* label = new QLabel(text, this);
    label->setBuddy(list);
    return label;
  };
  // Row 0 holds the captions and row 1 the lists, with the buttons in column 2 between the
  // commands and the toolbar.
  auto* grid = new QGridLayout;
  grid->addWidget(caption(QStringLiteral("类别(&G)："), m_categoryList), 0, 0);
  grid->addWidget(caption(QStringLiteral("命令(&O)："), m_commandList), 0, 1);
  grid->addWidget(caption(QStringLiteral("工具栏按钮(&T)："), m_toolBarList), 0, 3);
  grid->addWidget(m_categoryList, 1, 0);
  grid->addWidget(m_commandList, 1, 1);
  grid->addLayout(buttons, 1, 2);
  grid->addWidget(m_toolBarList, 1, 3);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(box);

  BuildCategories();
  connect(m_categoryList, &QListWidget::currentRowChanged, this, &CCustomizeDlg::ShowCategory);
  connect(m_commandList, &QListWidget::itemDoubleClicked, this, &CCustomizeDlg::OnAdd);
  connect(m_commandList, &QListWidget::currentRowChanged, this, &CCustomizeDlg::UpdateButtons);
  connect(m_toolBarList, &QTreeWidget::currentItemChanged, this, &CCustomizeDlg::UpdateButtons);
  connect(m_toolBarList, &QTreeWidget::itemChanged, this, &CCustomizeDlg::OnToolBarItemChanged);
  m_categoryList->setCurrentRow(0);
  // The tree starts from what the toolbar shows now, including the user's own menus.
  FillToolBarList(commands.ToolBarItems(), commands.UserMenus());
}

// Besides one category per top menu it adds three more: every command once, the built-in menus'
// buttons, and the single new-menu entry.
void CCustomizeDlg::BuildCategories() {
  std::vector<int> all;
  for (const QMenu* menu : m_commands.Menus()) {
    std::vector<int> ids;
    CollectCommands(*menu, ids);
    // A command that has no action on the toolbar side could not be added, so it is not offered.
    std::erase_if(ids, [this](int id) { return m_commands.ItemAction(id) == nullptr; });
    m_categories.emplace_back(PlainText(*menu->menuAction()), ids);
    for (const int id : ids)
      if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
  }
  // Toolbar commands that sit in no menu still go to the last place of the all-commands category,
  // so every default button can be put back; separators are skipped.
  for (const int id : CCommandBars::DefaultToolBarItems())
    if (id != CCommandBars::kToolBarSeparator && std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
  m_categories.emplace_back(QString::fromUtf8(kAllCommands), all);
  std::vector<int> menus;
  // The built-in menus are offered by place: the first gives item -1, the third -3.
  for (size_t m = 0; m < m_commands.Menus().size(); ++m) menus.push_back(CCommandBars::MenuItem(static_cast<int>(m)));
  m_categories.emplace_back(QString::fromUtf8(kBuiltInMenus), menus);
  m_categories.emplace_back(QString::fromUtf8(kNewMenus), std::vector<int>{kNewMenuItem});
  for (const auto& [name, items] : m_categories) m_categoryList->addItem(name);
}

QString CCustomizeDlg::ItemText(int item) const {
  // A separator row shows a line, a new menu the starting name, and an item without an action
  // shows nothing.
  if (item == CCommandBars::kToolBarSeparator) return QStringLiteral("──────");
  if (item == kNewMenuItem) return QString::fromUtf8(CCommandBars::kNewMenuName);
  const QAction* action = m_commands.ItemAction(item);
  return action != nullptr ? PlainText(*action) : QString();
}

QListWidgetItem* CCustomizeDlg::MakeItem(int item) const {
  auto* entry = new QListWidgetItem(ItemText(item));
  entry->setData(kItemRole, item);
  if (const QAction* action = m_commands.ItemAction(item)) entry->setIcon(action->icon());
  return entry;
}

QTreeWidgetItem* CCustomizeDlg::MakeToolBarRow(int item) const {
  auto* row = new QTreeWidgetItem(QStringList{ItemText(item)});
  row->setData(0, kItemRole, item);
  if (const QAction* action = m_commands.ItemAction(item)) row->setIcon(0, action->icon());
  return row;
}

// The row is editable so the menu can be renamed in place; it carries kNewMenuItem instead of a
// UserMenuItem, because ToolBarItems numbers the menus afresh from their rows.
QTreeWidgetItem* CCustomizeDlg::MakeUserMenuRow(const CCommandBars::UserMenu& menu) const {
  auto* row = new QTreeWidgetItem(QStringList{menu.name});
  row->setData(0, kItemRole, kNewMenuItem);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  for (const int item : menu.items) row->addChild(MakeToolBarRow(item));
  return row;
}

void CCustomizeDlg::ShowCategory(int row) {
  m_commandList->clear();
  // A row outside the categories, such as -1, leaves the command list empty.
  if (row < 0 || static_cast<size_t>(row) >= m_categories.size()) return;
  for (const int item : m_categories[static_cast<size_t>(row)].second) m_commandList->addItem(MakeItem(item));
  // The first command is made current, so Add works without choosing one first.
  if (m_commandList->count() > 0) m_commandList->setCurrentRow(0);
}

bool CCustomizeDlg::SelectCategory(const QString& name) {
  for (size_t i = 0; i < m_categories.size(); ++i) {
    if (m_categories[i].first != name) continue;
    m_categoryList->setCurrentRow(static_cast<int>(i));
    return true;
  }
  return false;
}

bool CCustomizeDlg::SelectCommand(int item) {
  for (int row = 0; row < m_commandList->count(); ++row) {
    if (m_commandList->item(row)->data(kItemRole).toInt() != item) continue;
    m_commandList->setCurrentRow(row);
    return true;
  }
  return false;
}

// A negative row clears the current row.
void CCustomizeDlg::SelectToolBarRow(int row) {
  m_toolBarList->setCurrentItem(row >= 0 ? m_toolBarList->topLevelItem(row) : nullptr);
}

void CCustomizeDlg::SelectMenuEntry(int row, int entry) {
  QTreeWidgetItem* menu = m_toolBarList->topLevelItem(row);
  // A negative entry chooses the menu's row itself; a missing menu leaves no row current.
  m_toolBarList->setCurrentItem(menu != nullptr && entry >= 0 ? menu->child(entry) : menu);
}

void CCustomizeDlg::FillToolBarList(const std::vector<int>& items,
                                    const std::vector<CCommandBars::UserMenu>& userMenus) {
  m_toolBarList->clear();
  for (const int item : items) {
    if (!CCommandBars::IsUserMenuItem(item)) {
      m_toolBarList->addTopLevelItem(MakeToolBarRow(item));
      continue;
    }
    // The menu's place is recovered from its item: with UserMenuItem(0) at -1000, item -1002 names
    // the third menu. An item naming a place past the end of `userMenus` adds no row.
    const size_t menu = static_cast<size_t>(CCommandBars::UserMenuItem(0) - item);
    if (menu < userMenus.size()) m_toolBarList->addTopLevelItem(MakeUserMenuRow(userMenus[menu]));
  }
  // Menus are opened so their entries can be seen and chosen.
  m_toolBarList->expandAll();
  UpdateButtons();
}

std::vector<int> CCustomizeDlg::ToolBarItems() const {
  std::vector<int> items;
  int userMenus = 0;
  for (int row = 0; row < m_toolBarList->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* entry = m_toolBarList->topLevelItem(row);
    // The k-th menu row met becomes UserMenuItem(k), in the order UserMenus() lists them, so menus
    // moved or removed in the tree still match their items; menus on rows 1 and 4 give -1000 and
    // -1001.
    items.push_back(IsUserMenuRow(entry) ? CCommandBars::UserMenuItem(userMenus++) : ItemOf(entry));
  }
  return items;
}

std::vector<CCommandBars::UserMenu> CCustomizeDlg::UserMenus() const {
  std::vector<CCommandBars::UserMenu> menus;
  for (int row = 0; row < m_toolBarList->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* entry = m_toolBarList->topLevelItem(row);
    if (!IsUserMenuRow(entry)) continue;
    CCommandBars::UserMenu menu{entry->text(0), {}};
    for (int child = 0; child < entry->childCount(); ++child) menu.items.push_back(ItemOf(entry->child(child)));
    menus.push_back(menu);
  }
  return menus;
}

QTreeWidgetItem* CCustomizeDlg::CurrentUserMenu() const {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  // An entry inside a menu counts as its menu, so Add to menu works with either the menu or one of
  // its entries chosen.
  if (current != nullptr && current->parent() != nullptr) current = current->parent();
  return IsUserMenuRow(current) ? current : nullptr;
}

// After the current row, on the toolbar, or in the current row's menu when `inMenu` and it lies in one; at the end
// when no row is chosen.
void CCustomizeDlg::InsertAfterCurrent(QTreeWidgetItem* row, bool inMenu) {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  QTreeWidgetItem* menu = current != nullptr ? current->parent() : nullptr;
  if (menu != nullptr && inMenu) {
    menu->insertChild(menu->indexOfChild(current) + 1, row);
  } else {
    // Without `inMenu`, a row chosen inside a menu places the new row after that whole menu on the
    // toolbar.
    QTreeWidgetItem* place = menu != nullptr ? menu : current;
    const int at =
        place != nullptr ? m_toolBarList->indexOfTopLevelItem(place) + 1 : m_toolBarList->topLevelItemCount();
    m_toolBarList->insertTopLevelItem(at, row);
  }
  // The new row becomes current, so rows added one after another stay in the order they were
  // added.
  m_toolBarList->setCurrentItem(row);
}

// A command shows once on the toolbar: adding one that is there already moves it. Each new menu is a menu of its own.
void CCustomizeDlg::OnAdd() {
  const QListWidgetItem* chosen = m_commandList->currentItem();
  if (chosen == nullptr) return;
  const int item = chosen->data(kItemRole).toInt();
  if (item == kNewMenuItem) {
    InsertAfterCurrent(MakeUserMenuRow({QString::fromUtf8(CCommandBars::kNewMenuName), {}}), false);
    return;
  }
  // Only top-level rows are searched, so the same command may also stand inside a menu of the
  // user's own.
  for (int row = 0; row < m_toolBarList->topLevelItemCount(); ++row) {
    QTreeWidgetItem* entry = m_toolBarList->topLevelItem(row);
    if (IsUserMenuRow(entry) || ItemOf(entry) != item) continue;
    // When that row is the current one nothing changes: it already stands where the new row would
    // go.
    if (m_toolBarList->currentItem() == entry) return;
    delete m_toolBarList->takeTopLevelItem(row);
    break;
  }
  InsertAfterCurrent(MakeToolBarRow(item), false);
}

// A command shows once in a menu: adding one that is there already moves it.
void CCustomizeDlg::OnAddToMenu() {
  const QListWidgetItem* chosen = m_commandList->currentItem();
  QTreeWidgetItem* menu = CurrentUserMenu();
  if (chosen == nullptr || menu == nullptr) return;
  const int item = chosen->data(kItemRole).toInt();
  // Built-in menu buttons and new menus are refused: a menu of the user's own holds only commands
  // and separators.
  if (!m_commands.IsMenuCommand(item)) return;
  for (int child = 0; child < menu->childCount(); ++child) {
    QTreeWidgetItem* entry = menu->child(child);
    if (ItemOf(entry) != item) continue;
    if (m_toolBarList->currentItem() == entry) return;
    delete menu->takeChild(child);
    break;
  }
  // With the menu's own row chosen, the command goes to the end of the menu; with one of its
  // entries chosen, just after that entry.
  if (m_toolBarList->currentItem() == menu) {
    menu->addChild(MakeToolBarRow(item));
    m_toolBarList->setCurrentItem(menu->child(menu->childCount() - 1));
  } else {
    InsertAfterCurrent(MakeToolBarRow(item), true);
  }
  menu->setExpanded(true);
}

// With an entry of a menu chosen the separator goes into that menu; otherwise, the menu's own row
// included, it goes onto the toolbar.
void CCustomizeDlg::OnAddSeparator() { InsertAfterCurrent(MakeToolBarRow(CCommandBars::kToolBarSeparator), true); }

void CCustomizeDlg::OnRemove() {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  if (current == nullptr) return;
  QTreeWidgetItem* parent = current->parent();
  const int index = parent != nullptr ? parent->indexOfChild(current) : m_toolBarList->indexOfTopLevelItem(current);
  // Deleting a menu's row takes its entries with it.
  delete current;
  const int count = parent != nullptr ? parent->childCount() : m_toolBarList->topLevelItemCount();
  // The row that moved into the removed one's place is chosen, or the last one when the removed
  // row ended the list: removing row 3 of 4 chooses the new row 2. An emptied menu chooses the
  // menu itself.
  const int next = std::min(index, count - 1);
  if (parent != nullptr)
    m_toolBarList->setCurrentItem(next >= 0 ? parent->child(next) : parent);
  else
    m_toolBarList->setCurrentItem(next >= 0 ? m_toolBarList->topLevelItem(next) : nullptr);
}

void CCustomizeDlg::OnRename() {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  if (!IsUserMenuRow(current)) return;
  // The tree gets the focus first, so the in-place editor opens where the user types.
  m_toolBarList->setFocus();
  m_toolBarList->editItem(current, 0);
}

// A menu's name left empty is the new menu's again: a button without a caption would show nothing.
void CCustomizeDlg::OnToolBarItemChanged(QTreeWidgetItem* row) {
  if (IsUserMenuRow(row) && row->text(0).trimmed().isEmpty())
    row->setText(0, QString::fromUtf8(CCommandBars::kNewMenuName));
}

void CCustomizeDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter from the tree's viewport, where the in-place name editor sits, is accepted here, so
  // QDialog's own handling never presses the default OK button and closes the sheet.
  if (enter && m_toolBarList->viewport()->isAncestorOf(QApplication::focusWidget())) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CCustomizeDlg::OnMoveUp() {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  if (current == nullptr) return;
  // A row moves only among its neighbours, inside its own menu or along the toolbar. Its open
  // state is kept across the take and insert, which could otherwise show a menu closed.
  const bool expanded = current->isExpanded();
  if (QTreeWidgetItem* parent = current->parent()) {
    const int index = parent->indexOfChild(current);
    if (index <= 0) return;
    parent->insertChild(index - 1, parent->takeChild(index));
  } else {
    const int index = m_toolBarList->indexOfTopLevelItem(current);
    if (index <= 0) return;
    m_toolBarList->insertTopLevelItem(index - 1, m_toolBarList->takeTopLevelItem(index));
  }
  current->setExpanded(expanded);
  m_toolBarList->setCurrentItem(current);
}

void CCustomizeDlg::OnMoveDown() {
  QTreeWidgetItem* current = m_toolBarList->currentItem();
  if (current == nullptr) return;
  const bool expanded = current->isExpanded();
  if (QTreeWidgetItem* parent = current->parent()) {
    const int index = parent->indexOfChild(current);
    // The last row of its level cannot move down.
    if (index >= parent->childCount() - 1) return;
    parent->insertChild(index + 1, parent->takeChild(index));
  } else {
    const int index = m_toolBarList->indexOfTopLevelItem(current);
    if (index >= m_toolBarList->topLevelItemCount() - 1) return;
    m_toolBarList->insertTopLevelItem(index + 1, m_toolBarList->takeTopLevelItem(index));
  }
  current->setExpanded(expanded);
  m_toolBarList->setCurrentItem(current);
}

// Only the default items are shown again, so every menu of the user's own leaves the list.
void CCustomizeDlg::OnReset() { FillToolBarList(CCommandBars::DefaultToolBarItems(), {}); }

void CCustomizeDlg::UpdateButtons() {
  const QListWidgetItem* chosen = m_commandList->currentItem();
  // Add to menu needs a menu of the user's own (or one of its entries) chosen and a command that
  // may stand in a menu; Rename needs the menu's own row.
  m_addToMenu->setEnabled(CurrentUserMenu() != nullptr && chosen != nullptr &&
                          m_commands.IsMenuCommand(chosen->data(kItemRole).toInt()));
  m_rename->setEnabled(IsUserMenuRow(m_toolBarList->currentItem()));
}
