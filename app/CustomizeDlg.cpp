// The sheet that customises the main toolbar: commands by category, shown, hidden and put in order.
#include "app/CustomizeDlg.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CommandBars.h"

namespace {

constexpr int kItemRole = Qt::UserRole;

// The commands of a menu and its submenus, in menu order.
void CollectCommands(const QMenu& menu, std::vector<int>& ids) {
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr)
      CollectCommands(*action->menu(), ids);
    else if (!action->isSeparator() && action->data().isValid())
      ids.push_back(action->data().toInt());
  }
}

QString PlainText(const QAction& action) {
  QString text = action.text();
  text.remove(QStringLiteral("..."));
  const qsizetype open = text.indexOf(QStringLiteral("(&"));
  if (open >= 0 && text.endsWith(QLatin1Char(')'))) text.truncate(open);
  return text.remove(QLatin1Char('&')).trimmed();
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(const CCommandBars& commands, QWidget* parent)
    : QDialog(parent), m_commands(commands), m_categoryList(new QListWidget(this)), m_commandList(new QListWidget(this)),
      m_toolBarList(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("自定义"));
  m_categoryList->setObjectName(QStringLiteral("categories"));
  m_commandList->setObjectName(QStringLiteral("commands"));
  m_toolBarList->setObjectName(QStringLiteral("toolbar"));

  const auto button = [this](const QString& text, void (CCustomizeDlg::*handler)()) {
    auto* b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(button(QStringLiteral("添加(&A) >"), &CCustomizeDlg::OnAdd));
  buttons->addWidget(button(QStringLiteral("添加分隔符(&S)"), &CCustomizeDlg::OnAddSeparator));
  buttons->addWidget(button(QStringLiteral("< 移除(&R)"), &CCustomizeDlg::OnRemove));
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
  m_categoryList->setCurrentRow(0);
  FillToolBarList(commands.ToolBarItems());
}

void CCustomizeDlg::BuildCategories() {
  std::vector<int> all;
  for (const QMenu* menu : m_commands.Menus()) {
    std::vector<int> ids;
    CollectCommands(*menu, ids);
    std::erase_if(ids, [this](int id) { return m_commands.ItemAction(id) == nullptr; });
    m_categories.emplace_back(PlainText(*menu->menuAction()), ids);
    for (const int id : ids)
      if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
  }
  for (const int id : CCommandBars::DefaultToolBarItems())
    if (id != CCommandBars::kToolBarSeparator && std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
  m_categories.emplace_back(QString::fromUtf8(kAllCommands), all);
  std::vector<int> menus;
  for (size_t m = 0; m < m_commands.Menus().size(); ++m) menus.push_back(CCommandBars::MenuItem(static_cast<int>(m)));
  m_categories.emplace_back(QString::fromUtf8(kBuiltInMenus), menus);
  for (const auto& [name, items] : m_categories) m_categoryList->addItem(name);
}

QListWidgetItem* CCustomizeDlg::MakeItem(int item) const {
  auto* entry = new QListWidgetItem;
  entry->setData(kItemRole, item);
  if (item == CCommandBars::kToolBarSeparator) {
    entry->setText(QStringLiteral("──────"));
    return entry;
  }
  if (const QAction* action = m_commands.ItemAction(item)) {
    entry->setText(PlainText(*action));
    entry->setIcon(action->icon());
  }
  return entry;
}

void CCustomizeDlg::ShowCategory(int row) {
  m_commandList->clear();
  if (row < 0 || static_cast<size_t>(row) >= m_categories.size()) return;
  for (const int item : m_categories[static_cast<size_t>(row)].second) m_commandList->addItem(MakeItem(item));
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

void CCustomizeDlg::SelectToolBarRow(int row) { m_toolBarList->setCurrentRow(row); }

void CCustomizeDlg::FillToolBarList(const std::vector<int>& items) {
  m_toolBarList->clear();
  for (const int item : items) m_toolBarList->addItem(MakeItem(item));
}

std::vector<int> CCustomizeDlg::ToolBarItems() const {
  std::vector<int> items;
  for (int row = 0; row < m_toolBarList->count(); ++row) items.push_back(m_toolBarList->item(row)->data(kItemRole).toInt());
  return items;
}

void CCustomizeDlg::InsertToolBarItem(int item) {
  const int row = m_toolBarList->currentRow() < 0 ? m_toolBarList->count() : m_toolBarList->currentRow() + 1;
  m_toolBarList->insertItem(row, MakeItem(item));
  m_toolBarList->setCurrentRow(row);
}

// A command shows once on the toolbar: adding one that is there already moves it.
void CCustomizeDlg::OnAdd() {
  const QListWidgetItem* chosen = m_commandList->currentItem();
  if (chosen == nullptr) return;
  const int item = chosen->data(kItemRole).toInt();
  for (int row = 0; row < m_toolBarList->count(); ++row) {
    if (m_toolBarList->item(row)->data(kItemRole).toInt() != item) continue;
    const int current = m_toolBarList->currentRow();
    delete m_toolBarList->takeItem(row);
    m_toolBarList->setCurrentRow(current > row ? current - 1 : current);
    break;
  }
  InsertToolBarItem(item);
}

void CCustomizeDlg::OnAddSeparator() { InsertToolBarItem(CCommandBars::kToolBarSeparator); }

void CCustomizeDlg::OnRemove() {
  const int row = m_toolBarList->currentRow();
  if (row < 0) return;
  delete m_toolBarList->takeItem(row);
  m_toolBarList->setCurrentRow(std::min(row, m_toolBarList->count() - 1));
}

void CCustomizeDlg::OnMoveUp() {
  const int row = m_toolBarList->currentRow();
  if (row <= 0) return;
  m_toolBarList->insertItem(row - 1, m_toolBarList->takeItem(row));
  m_toolBarList->setCurrentRow(row - 1);
}

void CCustomizeDlg::OnMoveDown() {
  const int row = m_toolBarList->currentRow();
  if (row < 0 || row >= m_toolBarList->count() - 1) return;
  m_toolBarList->insertItem(row + 1, m_toolBarList->takeItem(row));
  m_toolBarList->setCurrentRow(row + 1);
}

void CCustomizeDlg::OnReset() { FillToolBarList(CCommandBars::DefaultToolBarItems()); }
