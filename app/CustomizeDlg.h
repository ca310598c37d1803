// The sheet that customises the main toolbar: commands by category, shown, hidden and put in order.
#pragma once

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class CCommandBars;
class QListWidget;
class QListWidgetItem;
class QPushButton;

/**
 * Modal "自定义" sheet for the toolbar. On the left the command categories: one per menu of the menu
 * bar (its commands, submenus included), "所有命令" and "内置菜单" (the menus themselves, which become
 * drop-down buttons). In the middle the commands of the chosen category; on the right the toolbar's
 * items in order. Add puts the chosen command after the chosen toolbar item, a separator likewise;
 * Remove takes an item off; Up and Down move it; Reset brings back the toolbar as first built. Nothing
 * changes until OK; the caller then applies ToolBarItems().
 */
class CCustomizeDlg : public QDialog {
  Q_OBJECT

 public:
  /** The categories' names. */
  static constexpr const char* kAllCommands = "所有命令";
  static constexpr const char* kBuiltInMenus = "内置菜单";

  CCustomizeDlg(const CCommandBars& commands, QWidget* parent = nullptr);

  /** The toolbar's items as the sheet shows them (CCommandBars' item ids). */
  std::vector<int> ToolBarItems() const;

  /** The categories with their items, in the order shown. */
  const std::vector<std::pair<QString, std::vector<int>>>& Categories() const { return m_categories; }
  /** Shows the items of a category; false when there is no such category. */
  bool SelectCategory(const QString& name);
  /** Chooses an item of the shown category; false when the category does not hold it. */
  bool SelectCommand(int item);
  /** Chooses a place in the toolbar list. */
  void SelectToolBarRow(int row);

  void OnAdd();
  void OnAddSeparator();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  void OnReset();

 private:
  void BuildCategories();
  void ShowCategory(int row);
  void FillToolBarList(const std::vector<int>& items);
  void InsertToolBarItem(int item);
  QListWidgetItem* MakeItem(int item) const;

  const CCommandBars& m_commands;
  std::vector<std::pair<QString, std::vector<int>>> m_categories;
  QListWidget* m_categoryList;
  QListWidget* m_commandList;
  QListWidget* m_toolBarList;
};
