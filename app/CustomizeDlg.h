// The sheet that customises the main toolbar: commands by category, shown, hidden and put in order.
#pragma once

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

#include "app/CommandBars.h"

class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * Modal "自定义" sheet for the toolbar. On the left the command categories: one per menu of the menu
 * bar (its commands, submenus included), "所有命令", "内置菜单" (the menus themselves, which become
 * drop-down buttons) and "新菜单", whose one item becomes a drop-down menu of the user's own. In the
 * middle the commands of the chosen category; on the right the toolbar's items in order, each menu of
 * the user's own with its commands below it. Add puts the chosen item on the toolbar after the chosen
 * one; Add to menu puts the chosen command into the chosen menu of the user's own (after its chosen
 * command); a separator goes after the chosen item, in its menu when it is in one; Remove takes an
 * item off; Rename (or a double click, or F2) edits a menu's name; Up and Down move an item; Reset
 * brings back the toolbar as first built. Nothing changes until OK; the caller then applies
 * ToolBarItems() and UserMenus().
 */
class CCustomizeDlg : public QDialog {
  Q_OBJECT

 public:
  /** The categories' names. */
  static constexpr const char* kAllCommands = "所有命令";
  static constexpr const char* kBuiltInMenus = "内置菜单";
  static constexpr const char* kNewMenus = "新菜单";
  /** The item of the category kNewMenus: a new menu of the user's own. */
  static constexpr int kNewMenuItem = -999;

  CCustomizeDlg(const CCommandBars& commands, QWidget* parent = nullptr);

  /** The toolbar's items as the sheet shows them (CCommandBars' item ids; the user's menus by UserMenuItem). */
  std::vector<int> ToolBarItems() const;
  /** The user's own menus as the sheet shows them, in the order of their items in ToolBarItems(). */
  std::vector<CCommandBars::UserMenu> UserMenus() const;

  /** The categories with their items, in the order shown. */
  const std::vector<std::pair<QString, std::vector<int>>>& Categories() const { return m_categories; }
  /** Shows the items of a category; false when there is no such category. */
  bool SelectCategory(const QString& name);
  /** Chooses an item of the shown category; false when the category does not hold it. */
  bool SelectCommand(int item);
  /** Chooses a place in the toolbar list (a toolbar item; -1: none). */
  void SelectToolBarRow(int row);
  /** Chooses the command at `entry` of the menu of the user's own at toolbar row `row` (-1: the menu itself). */
  void SelectMenuEntry(int row, int entry);

  /** The buttons, as the user reaches them. */
  QPushButton* AddToMenuButton() const { return m_addToMenu; }
  QPushButton* RenameButton() const { return m_rename; }

  void OnAdd();
  void OnAddToMenu();
  void OnAddSeparator();
  void OnRemove();
  void OnRename();
  void OnMoveUp();
  void OnMoveDown();
  void OnReset();

 protected:
  /** Enter while a menu's name is edited ends the editing only: it does not close the sheet too. */
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildCategories();
  void ShowCategory(int row);
  void FillToolBarList(const std::vector<int>& items, const std::vector<CCommandBars::UserMenu>& userMenus);
  void InsertAfterCurrent(QTreeWidgetItem* row, bool inMenu);
  void OnToolBarItemChanged(QTreeWidgetItem* row);
  void UpdateButtons();
  /** The menu of the user's own the current toolbar row is or lies in, or null. */
  QTreeWidgetItem* CurrentUserMenu() const;
  QString ItemText(int item) const;
  QListWidgetItem* MakeItem(int item) const;
  QTreeWidgetItem* MakeToolBarRow(int item) const;
  QTreeWidgetItem* MakeUserMenuRow(const CCommandBars::UserMenu& menu) const;

  const CCommandBars& m_commands;
  std::vector<std::pair<QString, std::vector<int>>> m_categories;
  QListWidget* m_categoryList;
  QListWidget* m_commandList;
  QTreeWidget* m_toolBarList;
  QPushButton* m_addToMenu = nullptr;
  QPushButton* m_rename = nullptr;
};
