// The main frame's menu bar and "Standard" toolbar: one QAction per command id, its handler and its state rules.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

/**
 * Builds the menus and the toolbar of the main window from the command table. Every action keeps
 * its command id as its data. A command runs the handler registered for its id; an id without a
 * handler is shown disabled. Update() applies each handler's enabled and checked rules; it runs
 * before any menu opens and whenever the owner says the state changed.
 */
class CCommandBars : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void()>;
  using Rule = std::function<bool()>;

  /** A drop-down menu of the user's own on the toolbar: its name and its items (commands, kToolBarSeparator). */
  struct UserMenu {
    QString name;
    std::vector<int> items;
    bool operator==(const UserMenu&) const = default;
  };

  /** Creates the actions, the menu bar and the toolbar of `frame`. */
  explicit CCommandBars(QMainWindow* frame);

  /** The action of a command id, or null. */
  QAction* Action(int commandId) const;
  /** Every command id that has an action, in ascending order. */
  std::vector<int> CommandIds() const;
  /** The status-bar prompt and the tool tip of a command ("" when it has none). */
  static QString PromptOf(int commandId);
  static QString ToolTipOf(int commandId);

  /** Makes `handler` run the command; `enabled` and `checked` give its state (absent: enabled, unchecked). */
  void SetHandler(int commandId, Handler handler, Rule enabled = {}, Rule checked = {});
  /** Runs before every Update (the owner refreshes the state the rules read). */
  void SetUpdateHook(std::function<void()> hook) { m_updateHook = std::move(hook); }
  /** Applies the rules of every command. */
  void Update();
  /** Puts `action` (a widget action making the results filter box) on the toolbar in place of the empty box. */
  void UseFilterEditAction(QAction* action);

  /** Shows the recent projects in the File menu (ids ID_FILE_MRU_FILE1 and on). */
  void SetRecentFiles(const std::vector<std::string>& paths);

  /** The toolbar item standing for a separator in a list of toolbar items. */
  static constexpr int kToolBarSeparator = 0;
  /** The toolbar item of a built-in menu (a button that drops the menu down), by the menu's place. */
  static constexpr int MenuItem(int menuIndex) { return -1 - menuIndex; }
  /** The toolbar item of a menu of the user's own, by its place in UserMenus(). */
  static constexpr int UserMenuItem(int userMenuIndex) { return kFirstUserMenuItem - userMenuIndex; }
  /** True for the toolbar item of a menu of the user's own. */
  static constexpr bool IsUserMenuItem(int item) { return item <= kFirstUserMenuItem; }
  /** The name a new menu of the user's own starts with. */
  static constexpr const char* kNewMenuName = "新菜单";
  /** The toolbar's items as first built: command ids, kToolBarSeparator between groups. */
  static const std::vector<int>& DefaultToolBarItems();
  /** The items the toolbar shows now, left to right. */
  std::vector<int> ToolBarItems() const;
  /** The user's own menus on the toolbar, in the order of their items there. */
  const std::vector<UserMenu>& UserMenus() const { return m_userMenus; }
  /**
   * Rebuilds the toolbar from `items` and the user's own menus they name by UserMenuItem (a name left empty gets
   * kNewMenuName); items the bars do not know are left out, and so are the items of a menu that are no command.
   */
  void SetToolBarItems(const std::vector<int>& items, const std::vector<UserMenu>& userMenus = {});
  /** The action that an item puts on the toolbar (a command, the filter box or a menu's button), or null. */
  QAction* ItemAction(int item) const;
  /** True when `item` may stand in a menu of the user's own: a command with an action, or a separator. */
  bool IsMenuCommand(int item) const;

  QToolBar* ToolBar() const { return m_toolBar; }
  /** The top-level menus, left to right. */
  const std::vector<QMenu*>& Menus() const { return m_menus; }

 signals:
  /** A menu of the menu bar is about to open. */
  void menuAboutToShow();

 private:
  struct Command {
    QAction* action = nullptr;
    Handler handler;
    Rule enabled;
    Rule checked;
  };

  static constexpr int kFirstUserMenuItem = -1000;

  void CreateActions();
  void BuildMenus(QMainWindow* frame);
  void BuildToolBar(QMainWindow* frame);
  void AddUserMenu(const UserMenu& menu);
  void StyleToolBarButtons();
  void AddItems(QMenu* menu, const std::vector<int>& items);
  QMenu* AddMenu(QMenu* parent, const QString& title, const std::vector<int>& items);
  void Run(int commandId);

  std::map<int, Command> m_commands;
  std::vector<QMenu*> m_menus;
  QMenu* m_fileMenu = nullptr;
  QAction* m_recentAnchor = nullptr;
  QAction* m_noRecentFiles = nullptr;
  QToolBar* m_toolBar = nullptr;
  QAction* m_filterEdit = nullptr;
  QMenu* m_markMenu = nullptr;
  std::vector<UserMenu> m_userMenus;
  std::vector<QMenu*> m_userMenuWidgets;  ///< the drop-down menus of m_userMenus, in the same order
  std::function<void()> m_updateHook;
};
