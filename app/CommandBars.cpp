// The main frame's menu bar and "Standard" toolbar: one QAction per command id, its handler and its state rules.
#include "app/CommandBars.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "app/CommandIds.h"
#include "app/RecentFileList.h"
#include "platform/PathText.h"

namespace {

// Icon value for a command shown without an icon; CreateActions skips setIcon for it.
constexpr int kNoIcon = -1;
// In the item lists given to AddItems, 0 stands for a menu separator.
constexpr int kSeparator = 0;

/** One command: its menu text, keys, "prompt\ntool tip" and toolbar icon. */
struct CommandInfo {
  int id;
  const char* text;
  const char* keys;  // QKeySequence texts separated by ";"
  // The status-bar prompt, a newline, then the tool tip; either part may be empty.
  const char* prompt;
  int icon;  // a QStyle::StandardPixmap, or kNoIcon
  // A checkable action takes its checked state from the command's checked rule in Update.
  bool checkable;
};

// clang-format off
const CommandInfo kCommands[] = {
    {ID_FILE_NEW_WIZARD, "新建工程向导(&W)...", "", "新建工程向导\n工程向导", QStyle::SP_FileDialogNewFolder, false},
    {ID_FILE_NEW, "新建工程(&N)", "Ctrl+N", "创建新工程\n新建工程", QStyle::SP_FileIcon, false},
    {ID_FILE_OPEN, "打开工程(&O)...", "Ctrl+O", "打开一个现有工程\n打开工程", QStyle::SP_DialogOpenButton, false},
    {ID_FILE_SAVE, "保存工程(&S)", "Ctrl+S", "保存当前工程\n保存工程", QStyle::SP_DialogSaveButton, false},
    {ID_FILE_SAVE_AS, "另存工程为(&A)...", "", "用新名称保存工程\n另存为", kNoIcon, false},
    {ID_PROJECT_RUN, "运行工程(&R)", "Ctrl+R", "运行当前工程\n运行", QStyle::SP_MediaPlay, false},
    {ID_FILE_PRINT, "打印(&P)...", "Ctrl+P", "", QStyle::SP_ComputerIcon, false},
    {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", "", "", kNoIcon, false},
    {ID_FILE_PRINT_SETUP, "打印设置(&R)", "", "", kNoIcon, false},
    {ID_FILE_EXPORT, "导出(&E)...", "Ctrl+E", "导出报告到文件\n导出", QStyle::SP_ArrowRight, false},
    {ID_FILE_IMPORT_XML, "导入 XML 报告(&I)...", "", "导入一个 XML 文件报告\n导入", kNoIcon, false},
    {ID_APP_EXIT, "退出(&X)", "", "", kNoIcon, false},
    {ID_VIEW_TOOLBAR, "工具栏(&T)", "", "", kNoIcon, true},
    {ID_VIEW_CUSTOMIZE, "自定义(&C)...", "", "\n自定义(&C)...", kNoIcon, false},
    {ID_VIEW_STATUS_BAR, "状态栏(&S)", "", "", kNoIcon, true},
    {ID_VIEW_SEARCH_PATHS, "搜索路径(&S)", "", "搜索路径\n搜索路径", kNoIcon, true},
    {ID_VIEW_EXCLUDED_PATHS, "排队文件夹(&X)", "", "显示排除路径\n排除路径", kNoIcon, true},
    {ID_VIEW_FILE_PROPERTIES, "文件属性(&P)", "", "显示文件属性\n文件属性", kNoIcon, true},
    {ID_VIEW_FILTERS, "过滤器规则(&C)", "", "过滤条件\n过滤条件", kNoIcon, true},
    {ID_VIEW_FILE_TYPES, "文件类型(列表)(&L)", "", "文件类型\n文件类型", kNoIcon, true},
    {ID_VIEW_FILE_TYPES_CHART_COUNT, "文件类型图(数量)(&C)", "", "文件类型图按数量\n文件类型图(数量)", kNoIcon, true},
    {ID_VIEW_FILE_TYPES_CHART_SIZE, "文件类型图(大小)(&C)", "", "文件类型图按大小\n文件类型图(大小)", kNoIcon, true},
    {ID_VIEW_SIZE_AUTO, "自动(&A)", "", "", kNoIcon, true},
    {ID_VIEW_SIZE_GB, "显示 &GB", "", "", kNoIcon, true},
    {ID_VIEW_SIZE_MB, "显示 &MB", "", "", kNoIcon, true},
    {ID_VIEW_SIZE_KB, "显示 &KB", "", "", kNoIcon, true},
    {ID_VIEW_SIZE_BYTES, "显示字节(&B)", "", "", kNoIcon, true},
    {ID_VIEW_AUTO_COLUMN_SIZING, "自动列大小(&C)", "", "", kNoIcon, true},
    {ID_VIEW_GROUP_BOX, "显示分组栏(&B)", "", "", kNoIcon, true},
    {ID_VIEW_GROUP_BY_SORTED_COLUMN, "自动排序列组(&A)", "", "", kNoIcon, true},
    {ID_VIEW_SHADE_GROUP_HEADINGS, "显示组标题(&S)", "", "", kNoIcon, true},
    {ID_VIEW_GRID_NONE, "无线(&N)", "", "", kNoIcon, true},
    {ID_VIEW_GRID_SMALL_DOTS, "小圆点(&M)", "", "", kNoIcon, true},
    {ID_VIEW_GRID_LARGE_DOTS, "大圆点(&L)", "", "", kNoIcon, true},
    {ID_VIEW_GRID_DASHES, "虚线(&D)", "", "", kNoIcon, true},
    {ID_VIEW_GRID_SOLID, "实线(&S)", "", "", kNoIcon, true},
    {ID_REPORT_FIELD_CHOOSER, "报告字段选取(&C)", "", "显示报告字段选择器\n报告字段选择器", kNoIcon, true},
    {ID_VIEW_EVENT_LOG, "事件日志(&E)...", "", "查看错误事件日志\n事件日志", kNoIcon, false},
    {ID_PROJECT_SETTINGS, "工程设置(&P)...", "Ctrl+Shift+P", "工程设置\n工程设置", QStyle::SP_FileDialogInfoView, false},
    {ID_GLOBAL_SETTINGS, "全局参数(&G)...", "Ctrl+Shift+G", "全局参数\n全局参数", QStyle::SP_ComputerIcon, false},
    {ID_TOOLS_FILE_HASH, "文件 &Hash 计算器...", "", "文件 hash 计算器\nHash 计算器", kNoIcon, false},
    {ID_TOOLS_UPDATE_CHECK, "更新检查(&U)...", "", "软件更新检查\n更新检查", QStyle::SP_BrowserReload, false},
    {ID_RESULTS_MARK_OLDER, "在每个组旧的(&O)", "", "", kNoIcon, false},
    {ID_RESULTS_MARK_NEWER, "在每个组新的(&N)", "", "", kNoIcon, false},
    {ID_RESULTS_MARK_FIRST, "每组第一个(&F)", "", "", kNoIcon, false},
    {ID_RESULTS_MARK_ALL_BUT_FIRST, "除了第一个每组全部(&B)", "", "", kNoIcon, false},
    {ID_RESULTS_MARK_ALL, "标记所有文件(&A)", "", "", QStyle::SP_DialogApplyButton, false},
    {ID_RESULTS_CLEAR_MARKS, "清除所有标记(&C)", "", "", QStyle::SP_DialogResetButton, false},
    {ID_RESULTS_MOVE_MARKED, "移动标记项目(&M)...", "Ctrl+Alt+M", "", QStyle::SP_FileDialogToParent, false},
    {ID_RESULTS_ZIP_MARKED, "&Zip 标记项目...", "Ctrl+Alt+Z", "", QStyle::SP_DriveFDIcon, false},
    {ID_RESULTS_DELETE_MARKED, "删除标记项目(&D)", "Ctrl+Alt+D", "", QStyle::SP_TrashIcon, false},
    {ID_RESULTS_FILTER, "过滤结果(&F)...", "Ctrl+Alt+F", "", QStyle::SP_FileDialogContentsView, false},
    {ID_RESULTS_CLEAR_FILTER, "清除过滤器(&C)", "", "\n清除过滤器", kNoIcon, false},
    {ID_RESULTS_SUMMARY_REPORT, "摘要报告(&S)", "", "显示摘要报告\n摘要报告", QStyle::SP_FileDialogDetailedView, false},
    {ID_HELP_CONTENTS, "内容(&C)...", "Ctrl+Alt+F1;F1", "显示帮助内容\n帮助内容", kNoIcon, false},
    {ID_HELP_FEEDBACK, "发送反馈(&F)...", "", "发送你的反馈\n反馈", kNoIcon, false},
    {ID_HELP_RELEASE_NOTES, "版本发布注释(&R)...", "", "查看发布注释\n查看发布注释", kNoIcon, false},
    {ID_APP_ABOUT, "关于 Geminor...", "", "", QStyle::SP_MessageBoxInformation, false},
    {ID_NEXT_PANE, "下一个窗格", "F6", "", kNoIcon, false},
    {ID_PREV_PANE, "上一个窗格", "Shift+F6", "", kNoIcon, false},
};
// clang-format on

const CommandInfo* FindInfo(int id) {
  // Linear search of the table. Ids that are not in it, such as the recent-file ids, give null.
  for (const CommandInfo& info : kCommands)
    if (info.id == id) return &info;
  return nullptr;
}

// Part 0 is the text before the newline and part 1 the text after it; a missing part gives an
// empty text. For ID_RESULTS_CLEAR_FILTER part 0 is empty and part 1 is 清除过滤器; for ID_APP_EXIT
// both parts are empty.
QString PromptPart(int id, int part) {
  const CommandInfo* info = FindInfo(id);
  if (info == nullptr) return QString();
  const QStringList parts = QString::fromUtf8(info->prompt).split(QLatin1Char('\n'));
  return part < parts.size() ? parts[part] : QString();
}

}  // namespace

// The actions are made first because the menus and the toolbar look them up by id. The pane
// commands go on the frame itself, so their F6 keys work without a menu entry. SetRecentFiles({})
// leaves only the placeholder, and Update disables every command, since none has a handler yet.
CCommandBars::CCommandBars(QMainWindow* frame) : QObject(frame) {
  CreateActions();
  BuildMenus(frame);
  BuildToolBar(frame);
  frame->addAction(Action(ID_NEXT_PANE));
  frame->addAction(Action(ID_PREV_PANE));
  SetRecentFiles({});
  Update();
}

QString CCommandBars::PromptOf(int commandId) { return PromptPart(commandId, 0); }

QString CCommandBars::ToolTipOf(int commandId) { return PromptPart(commandId, 1); }

void CCommandBars::CreateActions() {
  for (const CommandInfo& info : kCommands) {
    auto* action = new QAction(QString::fromUtf8(info.text), this);
    // The id in the action's data lets ToolBarItems turn toolbar actions back into ids.
    action->setData(info.id);
    action->setCheckable(info.checkable);
    if (info.icon != kNoIcon)
      action->setIcon(QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(info.icon)));
    QList<QKeySequence> keys;
    for (const QString& key : QString::fromLatin1(info.keys).split(QLatin1Char(';'), Qt::SkipEmptyParts))
      keys.push_back(QKeySequence(key));
    action->setShortcuts(keys);
    action->setStatusTip(PromptOf(info.id));
    // Without a tool-tip part, Qt falls back to the action's text.
    if (!ToolTipOf(info.id).isEmpty()) action->setToolTip(ToolTipOf(info.id));
    // Triggers go through Run, which checks the handler and the enabled rule again.
    connect(action, &QAction::triggered, this, [this, id = info.id] { Run(id); });
    m_commands[info.id].action = action;
  }
  // Recent-file actions start without text; SetRecentFiles fills them in and places them. Their
  // ids run consecutively from ID_FILE_MRU_FILE1.
  for (int i = 0; i < kRecentFileCount; ++i) {
    auto* action = new QAction(this);
    action->setData(ID_FILE_MRU_FILE1 + i);
    connect(action, &QAction::triggered, this, [this, id = ID_FILE_MRU_FILE1 + i] { Run(id); });
    m_commands[ID_FILE_MRU_FILE1 + i].action = action;
  }
}

void CCommandBars::AddItems(QMenu* menu, const std::vector<int>& items) {
  for (int id : items) {
    if (id == kSeparator)
      menu->addSeparator();
    else
      menu->addAction(Action(id));
  }
}

QMenu* CCommandBars::AddMenu(QMenu* parent, const QString& title, const std::vector<int>& items) {
  QMenu* menu = parent->addMenu(title);
  AddItems(menu, items);
  return menu;
}

void CCommandBars::BuildMenus(QMainWindow* frame) {
  QMenuBar* bar = frame->menuBar();
  // Top menus are kept in m_menus in bar order. A menu's index there is what ItemAction and
  // ToolBarItems use to place it on the toolbar. Each menu's aboutToShow is forwarded through
  // menuAboutToShow.
  const auto addTop = [&](const QString& title) {
    QMenu* menu = bar->addMenu(title);
    connect(menu, &QMenu::aboutToShow, this, &CCommandBars::menuAboutToShow);
    m_menus.push_back(menu);
    return menu;
  };

  m_fileMenu = addTop(QStringLiteral("文件(&F)"));
  AddItems(m_fileMenu, {ID_FILE_NEW_WIZARD, kSeparator, ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                        kSeparator, ID_PROJECT_RUN, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                        ID_FILE_PRINT_SETUP, kSeparator, ID_FILE_EXPORT, ID_FILE_IMPORT_XML, kSeparator});
  // The recent entries are inserted before the m_recentAnchor separator, right after this
  // placeholder; the placeholder is shown only while there are none.
  m_noRecentFiles = m_fileMenu->addAction(QStringLiteral("最近的文件"));
  m_noRecentFiles->setEnabled(false);
  m_recentAnchor = m_fileMenu->addSeparator();
  m_fileMenu->addAction(Action(ID_APP_EXIT));

  QMenu* view = addTop(QStringLiteral("查看(&V)"));
  AddMenu(view, QStringLiteral("工具栏(&T)"), {ID_VIEW_TOOLBAR, kSeparator, ID_VIEW_CUSTOMIZE});
  view->addAction(Action(ID_VIEW_STATUS_BAR));
  view->addSeparator();
  AddItems(view, {ID_VIEW_SEARCH_PATHS, ID_VIEW_EXCLUDED_PATHS, ID_VIEW_FILE_PROPERTIES, ID_VIEW_FILTERS,
                  ID_VIEW_FILE_TYPES, ID_VIEW_FILE_TYPES_CHART_COUNT, ID_VIEW_FILE_TYPES_CHART_SIZE});
  view->addSeparator();
  AddMenu(view, QStringLiteral("文件大小显示(&Z)"),
          {ID_VIEW_SIZE_AUTO, ID_VIEW_SIZE_GB, ID_VIEW_SIZE_MB, ID_VIEW_SIZE_KB, ID_VIEW_SIZE_BYTES});
  view->addSeparator();
  QMenu* report = AddMenu(view, QStringLiteral("报告选项(&R)"),
                          {ID_VIEW_AUTO_COLUMN_SIZING, ID_VIEW_GROUP_BOX, ID_VIEW_GROUP_BY_SORTED_COLUMN,
                           ID_VIEW_SHADE_GROUP_HEADINGS});
  AddMenu(report, QStringLiteral("网格风格(&G)"),
          {ID_VIEW_GRID_NONE, ID_VIEW_GRID_SMALL_DOTS, ID_VIEW_GRID_LARGE_DOTS, ID_VIEW_GRID_DASHES,
           ID_VIEW_GRID_SOLID});
  view->addSeparator();
  view->addAction(Action(ID_REPORT_FIELD_CHOOSER));
  view->addSeparator();
  view->addAction(Action(ID_VIEW_EVENT_LOG));

  QMenu* tools = addTop(QStringLiteral("工具(&T)"));
  AddItems(tools, {ID_PROJECT_SETTINGS, ID_GLOBAL_SETTINGS, kSeparator, ID_TOOLS_FILE_HASH, kSeparator,
                   ID_TOOLS_UPDATE_CHECK});

  QMenu* results = addTop(QStringLiteral("结果(&R)"));
  AddMenu(results, QStringLiteral("快速标记"),
          {ID_RESULTS_MARK_OLDER, ID_RESULTS_MARK_NEWER, kSeparator, ID_RESULTS_MARK_FIRST,
           ID_RESULTS_MARK_ALL_BUT_FIRST});
  AddItems(results, {kSeparator, ID_RESULTS_MARK_ALL, ID_RESULTS_CLEAR_MARKS, kSeparator, ID_RESULTS_MOVE_MARKED,
                     ID_RESULTS_ZIP_MARKED, ID_RESULTS_DELETE_MARKED, kSeparator, ID_RESULTS_FILTER,
                     ID_RESULTS_CLEAR_FILTER, kSeparator, ID_RESULTS_SUMMARY_REPORT});

  QMenu* help = addTop(QStringLiteral("帮助(&H)"));
  AddItems(help, {ID_HELP_CONTENTS, kSeparator, ID_HELP_FEEDBACK, kSeparator, ID_HELP_RELEASE_NOTES, ID_APP_ABOUT});
}

const std::vector<int>& CCommandBars::DefaultToolBarItems() {
  // ID_RESULTS_FILTER_EDIT here is the slot of the filter box, which ItemAction maps to
  // m_filterEdit.
  static const std::vector<int> items = {
      ID_FILE_NEW_WIZARD, kToolBarSeparator,
      ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_PROJECT_RUN, kToolBarSeparator,
      ID_FILE_EXPORT, ID_RESULTS_SUMMARY_REPORT, ID_FILE_PRINT, kToolBarSeparator,
      ID_RESULTS_FILTER, ID_RESULTS_FILTER_EDIT, ID_RESULTS_CLEAR_FILTER, kToolBarSeparator,
      ID_PROJECT_SETTINGS, ID_GLOBAL_SETTINGS, ID_TOOLS_UPDATE_CHECK, kToolBarSeparator,
      ID_RESULTS_MARK_ALL, ID_RESULTS_CLEAR_MARKS, ID_RESULTS_MOVE_MARKED, ID_RESULTS_ZIP_MARKED,
      ID_RESULTS_DELETE_MARKED, kToolBarSeparator,
      ID_APP_ABOUT,
  };
  return items;
}

void CCommandBars::BuildToolBar(QMainWindow* frame) {
  m_toolBar = frame->addToolBar(QStringLiteral("Standard"));
  m_toolBar->setObjectName(QStringLiteral("Standard"));
  m_toolBar->setIconSize(QSize(16, 16));
  // A disabled line edit holds the filter box's place until UseFilterEditAction supplies the real
  // action. Its widget action is taken off the bar at once; SetToolBarItems puts it back wherever
  // the item list names ID_RESULTS_FILTER_EDIT.
  auto* emptyBox = new QLineEdit(m_toolBar);
  emptyBox->setFixedWidth(150);
  emptyBox->setEnabled(false);
  m_filterEdit = m_toolBar->addWidget(emptyBox);
  m_filterEdit->setData(ID_RESULTS_FILTER_EDIT);
  m_toolBar->removeAction(m_filterEdit);
  // The quick-marking entries again, this time as the drop-down of the Mark-all button.
  m_markMenu = new QMenu(m_toolBar);
  AddItems(m_markMenu, {ID_RESULTS_MARK_OLDER, ID_RESULTS_MARK_NEWER, kSeparator, ID_RESULTS_MARK_FIRST,
                        ID_RESULTS_MARK_ALL_BUT_FIRST});
  // The icon text becomes the tool-tip part. The buttons that StyleToolBarButtons gives a caption
  // therefore show, e.g., 新建工程 instead of the menu text.
  for (const int id : std::initializer_list<int>{ID_FILE_NEW, ID_PROJECT_RUN, ID_FILE_EXPORT, ID_RESULTS_CLEAR_FILTER})
    Action(id)->setIconText(ToolTipOf(id));
  SetToolBarItems(DefaultToolBarItems());
}

QAction* CCommandBars::ItemAction(int item) const {
  // Items map to actions as follows. The filter-box id gives m_filterEdit. User-menu ids count
  // down from kFirstUserMenuItem, so kFirstUserMenuItem - 2 is user menu 2; this test comes before
  // the negative one. Other negative ids count down from -1 over the top menus, -1 being File and
  // -2 View. Recent-file ids give null, so they never go on the toolbar. Every other id is a
  // command.
  if (item == ID_RESULTS_FILTER_EDIT) return m_filterEdit;
  if (IsUserMenuItem(item)) {
    const size_t menu = static_cast<size_t>(kFirstUserMenuItem - item);
    return menu < m_userMenuWidgets.size() ? m_userMenuWidgets[menu]->menuAction() : nullptr;
  }
  if (item < 0) {
    const size_t menu = static_cast<size_t>(-1 - item);
    return menu < m_menus.size() ? m_menus[menu]->menuAction() : nullptr;
  }
  if (item >= ID_FILE_MRU_FILE1 && item < ID_FILE_MRU_FILE1 + kRecentFileCount) return nullptr;
  return Action(item);
}

std::vector<int> CCommandBars::ToolBarItems() const {
  std::vector<int> items;
  // The reverse of ItemAction, in bar order: separators give kToolBarSeparator, menu buttons their
  // menu ids, and actions that carry data their command id.
  for (QAction* action : m_toolBar->actions()) {
    if (action->isSeparator()) {
      items.push_back(kToolBarSeparator);
      continue;
    }
    for (size_t menu = 0; menu < m_menus.size(); ++menu)
      if (action == m_menus[menu]->menuAction()) items.push_back(MenuItem(static_cast<int>(menu)));
    for (size_t menu = 0; menu < m_userMenuWidgets.size(); ++menu)
      if (action == m_userMenuWidgets[menu]->menuAction()) items.push_back(UserMenuItem(static_cast<int>(menu)));
    if (action->data().isValid()) items.push_back(action->data().toInt());
  }
  return items;
}

bool CCommandBars::IsMenuCommand(int item) const {
  // What a user menu may hold: separators and positive ids that have an action, but not the filter
  // box. Top menus and recent files are left out.
  return item == kToolBarSeparator || (item > 0 && item != ID_RESULTS_FILTER_EDIT && ItemAction(item) != nullptr);
}

void CCommandBars::SetToolBarItems(const std::vector<int>& items, const std::vector<UserMenu>& userMenus) {
  // The bar is rebuilt from nothing: the previous user menus are deleted and their definitions
  // dropped. A user menu goes on at most once, and one whose index lies beyond userMenus is
  // skipped. An action already on the bar is not added twice, and ids without an action are
  // ignored.
  m_toolBar->clear();
  for (QMenu* menu : m_userMenuWidgets) delete menu;
  m_userMenuWidgets.clear();
  m_userMenus.clear();
  std::vector<bool> placed(userMenus.size(), false);
  for (const int item : items) {
    if (item == kToolBarSeparator) {
      m_toolBar->addSeparator();
    } else if (IsUserMenuItem(item)) {
      const size_t menu = static_cast<size_t>(kFirstUserMenuItem - item);
      if (menu >= userMenus.size() || placed[menu]) continue;
      placed[menu] = true;
      AddUserMenu(userMenus[menu]);
    } else if (QAction* action = ItemAction(item); action != nullptr && !m_toolBar->actions().contains(action)) {
      m_toolBar->addAction(action);
    }
  }
  // The rebuild makes the buttons anew, so their styles are set again.
  StyleToolBarButtons();
}

void CCommandBars::AddUserMenu(const UserMenu& menu) {
  // A blank or whitespace-only name becomes kNewMenuName. Items that IsMenuCommand refuses are
  // left out, so the stored definition holds only what the menu shows, and m_userMenus matches
  // m_userMenuWidgets index for index.
  UserMenu kept{menu.name.trimmed().isEmpty() ? QString::fromUtf8(kNewMenuName) : menu.name, {}};
  auto* widget = new QMenu(kept.name, m_toolBar);
  for (const int item : menu.items) {
    if (!IsMenuCommand(item)) continue;
    kept.items.push_back(item);
    if (item == kToolBarSeparator)
      widget->addSeparator();
    else
      widget->addAction(Action(item));
  }
  connect(widget, &QMenu::aboutToShow, this, &CCommandBars::menuAboutToShow);
  m_userMenus.push_back(kept);
  m_userMenuWidgets.push_back(widget);
  m_toolBar->addAction(widget->menuAction());
}

// Mark-all drops its quick-marking menu; New, Run and Export show their captions, Clear filter only its caption.
void CCommandBars::StyleToolBarButtons() {
  // widgetForAction gives null for an action that is not on the bar, so missing buttons are
  // skipped.
  if (auto* mark = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(Action(ID_RESULTS_MARK_ALL)))) {
    mark->setMenu(m_markMenu);
    mark->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (const int id : std::initializer_list<int>{ID_FILE_NEW, ID_PROJECT_RUN, ID_FILE_EXPORT, ID_RESULTS_CLEAR_FILTER})
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(Action(id))))
      button->setToolButtonStyle(id == ID_RESULTS_CLEAR_FILTER ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
  // Top menus and user menus on the bar open on a single click.
  std::vector<QMenu*> dropDowns = m_menus;
  dropDowns.insert(dropDowns.end(), m_userMenuWidgets.begin(), m_userMenuWidgets.end());
  for (QMenu* menu : dropDowns)
    if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(menu->menuAction())))
      button->setPopupMode(QToolButton::InstantPopup);
}

QAction* CCommandBars::Action(int commandId) const {
  const auto it = m_commands.find(commandId);
  // Null for an id without an action.
  return it == m_commands.end() ? nullptr : it->second.action;
}

std::vector<int> CCommandBars::CommandIds() const {
  std::vector<int> ids;
  for (const auto& [id, command] : m_commands) ids.push_back(id);
  return ids;
}

// Unknown ids are ignored. An empty handler leaves the command disabled. An empty enabled rule
// means enabled whenever there is a handler, and an empty checked rule means unchecked. The new
// state shows at the next Update.
void CCommandBars::SetHandler(int commandId, Handler handler, Rule enabled, Rule checked) {
  const auto it = m_commands.find(commandId);
  if (it == m_commands.end()) return;
  it->second.handler = std::move(handler);
  it->second.enabled = std::move(enabled);
  it->second.checked = std::move(checked);
}

void CCommandBars::UseFilterEditAction(QAction* action) {
  // A null action or the current one changes nothing. When the placeholder is on the bar, the new
  // action takes its place. Either way the placeholder goes, and later rebuilds place the new
  // action for ID_RESULTS_FILTER_EDIT.
  if (action == nullptr || action == m_filterEdit) return;
  if (m_toolBar->actions().contains(m_filterEdit)) {
    m_toolBar->insertAction(m_filterEdit, action);
    m_toolBar->removeAction(m_filterEdit);
  }
  m_filterEdit->deleteLater();
  m_filterEdit = action;
}

void CCommandBars::Update() {
  // The hook runs first, so any state it refreshes is seen by the rules below.
  if (m_updateHook) m_updateHook();
  for (auto& [id, command] : m_commands) {
    command.action->setEnabled(command.handler && (!command.enabled || command.enabled()));
    if (command.action->isCheckable()) command.action->setChecked(command.checked && command.checked());
  }
}

void CCommandBars::SetRecentFiles(const std::vector<std::string>& paths) {
  // Every recent-file action is taken off first. Then the first kRecentFileCount paths go back in
  // order just before m_recentAnchor; later paths are dropped.
  for (int i = 0; i < kRecentFileCount; ++i) {
    QAction* action = Action(ID_FILE_MRU_FILE1 + i);
    m_fileMenu->removeAction(action);
    if (static_cast<size_t>(i) >= paths.size()) continue;
    action->setText(PathToText(CRecentFileList::MenuText(static_cast<size_t>(i), paths[static_cast<size_t>(i)])));
    action->setStatusTip(QStringLiteral("打开这个工程"));
    m_fileMenu->insertAction(m_recentAnchor, action);
  }
  m_noRecentFiles->setVisible(paths.empty());
}

void CCommandBars::Run(int commandId) {
  const auto it = m_commands.find(commandId);
  if (it == m_commands.end() || !it->second.handler) return;
  // A command whose rule now says disabled is not run. The states are refreshed instead, which
  // corrects an action that was still shown as enabled.
  if (it->second.enabled && !it->second.enabled()) {
    Update();
    return;
  }
  // The handler is copied before the call, so a handler that replaces itself through SetHandler
  // does not destroy the function it is running in.
  const Handler handler = it->second.handler;
  handler();
  // Each run refreshes every command's enabled and checked state.
  Update();
}
