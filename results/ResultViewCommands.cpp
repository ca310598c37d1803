// The results view's menu and toolbar commands as actions, with their enabled and checked states.
#include "results/ResultViewCommands.h"

#include <QAction>
#include <QActionGroup>

#include "results/FilterEditAction.h"
#include "results/PairhoundView.h"
#include "results/ResultCommandIds.h"

namespace {
/** One entry of a menu of choices: the value it picks, its command id and its text. */
template <typename Value>
struct Choice {
  Value value;
  int id;
  const char* text;
};
// Each table's order is the order its checkable actions are created and join their exclusive
// group. UpdateStates ticks the single entry whose value equals the view's current one.
constexpr Choice<ESizeDisplay> kSizeChoices[] = {{ESizeDisplay::Automatic, ID_VIEW_SIZE_AUTO, "自动(&A)"},
                                                 {ESizeDisplay::Gigabytes, ID_VIEW_SIZE_GB, "显示 &GB"},
                                                 {ESizeDisplay::Megabytes, ID_VIEW_SIZE_MB, "显示 &MB"},
                                                 {ESizeDisplay::Kilobytes, ID_VIEW_SIZE_KB, "显示 &KB"},
                                                 {ESizeDisplay::Bytes, ID_VIEW_SIZE_BYTES, "显示字节(&B)"}};
constexpr Choice<EGridStyle> kGridChoices[] = {{EGridStyle::None, ID_VIEW_GRID_NONE, "无线(&N)"},
                                               {EGridStyle::SmallDots, ID_VIEW_GRID_SMALL_DOTS, "小圆点(&M)"},
                                               {EGridStyle::LargeDots, ID_VIEW_GRID_LARGE_DOTS, "大圆点(&L)"},
                                               {EGridStyle::Dashes, ID_VIEW_GRID_DASHES, "虚线(&D)"},
                                               {EGridStyle::Solid, ID_VIEW_GRID_SOLID, "实线(&S)"}};
// Every id here is enabled only when the view has results. Each one must have been added by the
// constructor before UpdateStates runs, because UpdateStates looks them up with at(), which throws
// for an id not in the map.
constexpr int kResultsRuleIds[] = {ID_RESULTS_MARK_ALL,    ID_RESULTS_CLEAR_MARKS,        ID_RESULTS_MARK_OLDER,
                                   ID_RESULTS_MARK_NEWER,  ID_RESULTS_MARK_FIRST,         ID_RESULTS_MARK_ALL_BUT_FIRST,
                                   ID_RESULTS_MOVE_MARKED, ID_RESULTS_DELETE_MARKED,      ID_RESULTS_ZIP_MARKED,
                                   ID_FILE_PRINT,          ID_FILE_PRINT_PREVIEW};
}  // namespace

// Parenting to the view gives the view ownership of this object and, through it, of every action
// created with this as parent. The constructor ends with UpdateStates so the actions start with
// the view's states.
CResultViewCommands::CResultViewCommands(CPairhoundView& view) : QObject(&view), m_view(view) {
  // The flag picks which record of each group SmartMark targets: false for the older command id,
  // true for the newer.
  Add(ID_RESULTS_MARK_OLDER, QStringLiteral("在每个组旧的(&O)"), [this] { m_view.SmartMark(false); });
  Add(ID_RESULTS_MARK_NEWER, QStringLiteral("在每个组新的(&N)"), [this] { m_view.SmartMark(true); });
  Add(ID_RESULTS_MARK_FIRST, QStringLiteral("每组第一个(&F)"), [this] { m_view.MarkFirstInGroups(); });
  Add(ID_RESULTS_MARK_ALL_BUT_FIRST, QStringLiteral("除了第一个每组全部(&B)"),
      [this] { m_view.MarkAllButFirstInGroups(); });
  // MarkAllRows(true) marks every row and MarkAllRows(false) clears every mark. The two commands
  // differ only in that flag.
  Add(ID_RESULTS_MARK_ALL, QStringLiteral("标记所有文件(&A)"), [this] { m_view.MarkAllRows(true); });
  Add(ID_RESULTS_CLEAR_MARKS, QStringLiteral("清除所有标记(&C)"), [this] { m_view.MarkAllRows(false); });
  // The three file commands differ only in the mode handed to the view's RunMarkedFilesAction. Add
  // returns the action so its shortcut can be chained here.
  Add(ID_RESULTS_MOVE_MARKED, QStringLiteral("移动标记项目(&M)..."),
      [this] { m_view.RunMarkedFilesAction(EResultMgrMode::Move); })
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
  Add(ID_RESULTS_ZIP_MARKED, QStringLiteral("&Zip 标记项目..."),
      [this] { m_view.RunMarkedFilesAction(EResultMgrMode::Zip); })
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Z")));
  Add(ID_RESULTS_DELETE_MARKED, QStringLiteral("删除标记项目(&D)"),
      [this] { m_view.RunMarkedFilesAction(EResultMgrMode::Delete); })
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
  Add(ID_RESULTS_FILTER, QStringLiteral("过滤结果(&F)..."), [this] { m_view.ShowFindDialog(); })
      ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F")));
  Add(ID_RESULTS_CLEAR_FILTER, QStringLiteral("清除过滤器(&C)"), [this] { m_view.ClearTextFilter(); });

  // The filter edit is not created through Add, so it carries no command id as data. Its executed
  // signal hands the typed text to the view.
  m_filterEdit = new CFilterEditAction(this);
  connect(m_filterEdit, &CFilterEditAction::executed, this, [this](const QString& text) { m_view.OnFilterEditExecute(text); });
  // Emptying the box clears the view's filter only when one is set, so clearing an already empty
  // box changes nothing.
  connect(m_filterEdit, &CFilterEditAction::cleared, this, [this] {
    if (!m_view.TextFilter().isEmpty()) m_view.ClearTextFilter();
  });
  // Registered by hand so that Action, Actions and UpdateStates find it like the actions made by
  // Add.
  m_actions[ID_RESULTS_FILTER_EDIT] = m_filterEdit;

  auto* sizes = new QActionGroup(this);
  for (const auto& choice : kSizeChoices) {
    QAction* action = AddCheck(choice.id, QString::fromUtf8(choice.text));
    sizes->addAction(action);
    // AddCheck connects nothing, so each size entry's handler is connected here. The lambda
    // captures a copy of its entry's value.
    connect(action, &QAction::triggered, this, [this, unit = choice.value] { m_view.SetFileSizeDisplayType(unit); });
  }

  // These toggles flip the view's own state rather than reading the action's checked flag. The
  // tick itself follows the view on the next UpdateStates.
  connect(AddCheck(ID_VIEW_AUTO_COLUMN_SIZING, QStringLiteral("自动列大小(&C)")), &QAction::triggered, this,
          [this] { m_view.SetAutoColumnSizing(!m_view.AutoColumnSizing()); });
  connect(AddCheck(ID_VIEW_GROUP_BOX, QStringLiteral("显示分组栏(&B)")), &QAction::triggered, this,
          [this] { m_view.SetGroupBoxVisible(!m_view.IsGroupBoxVisible()); });
  connect(AddCheck(ID_VIEW_GROUP_BY_SORTED_COLUMN, QStringLiteral("自动排序列组(&A)")), &QAction::triggered, this,
          [this] { m_view.SetGroupBySortedCol(!m_view.GroupBySortedCol()); });
  connect(AddCheck(ID_VIEW_SHADE_GROUP_HEADINGS, QStringLiteral("显示组标题(&S)")), &QAction::triggered, this,
          [this] { m_view.SetShadeGroupHeadings(!m_view.ShadeGroupHeadings()); });

  auto* grids = new QActionGroup(this);
  for (const auto& choice : kGridChoices) {
    QAction* action = AddCheck(choice.id, QString::fromUtf8(choice.text));
    grids->addAction(action);
    connect(action, &QAction::triggered, this, [this, style = choice.value] { m_view.SetReportGridStyle(style); });
  }

  Add(ID_FILE_PRINT, QStringLiteral("打印(&P)..."), [this] { m_view.OnFilePrint(); })->setShortcut(QKeySequence::Print);
  Add(ID_FILE_PRINT_PREVIEW, QStringLiteral("打印预览(&V)"), [this] { m_view.OnFilePrintPreview(); });
  UpdateStates();
}

// Stores the command id as data, connects triggered to run and registers the action by id. A
// second Add with the same id would replace the map entry but not delete the earlier action.
template <typename Fn>
QAction* CResultViewCommands::Add(int id, const QString& text, Fn run) {
  auto* action = new QAction(text, this);
  action->setData(id);
  connect(action, &QAction::triggered, this, run);
  m_actions[id] = action;
  return action;
}

// Unlike Add, this connects no handler; the caller connects triggered itself.
QAction* CResultViewCommands::AddCheck(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setCheckable(true);
  m_actions[id] = action;
  return action;
}

// Uses find instead of at so that an unknown id answers null rather than throwing.
QAction* CResultViewCommands::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

void CResultViewCommands::UpdateStates() {
  const bool results = m_view.HasResults();
  for (int id : kResultsRuleIds) m_actions.at(id)->setEnabled(results);
  const bool canFilter = m_view.CanFilter();
  m_actions.at(ID_RESULTS_FILTER)->setEnabled(canFilter);
  // Clear filter needs both a view that can filter and a non-empty filter text.
  m_actions.at(ID_RESULTS_CLEAR_FILTER)->setEnabled(canFilter && !m_view.TextFilter().isEmpty());
  m_filterEdit->setEnabled(canFilter);
  // The edit box follows the view's filter text only while filtering is possible; otherwise it
  // keeps whatever it shows.
  if (canFilter) m_filterEdit->SyncText(m_view.TextFilter());

  // If the view's value matches no entry, every entry in that table ends up unticked.
  for (const auto& choice : kSizeChoices)
    m_actions.at(choice.id)->setChecked(choice.value == m_view.FileSizeDisplayType());
  for (const auto& choice : kGridChoices) m_actions.at(choice.id)->setChecked(choice.value == m_view.ReportGridStyle());
  m_actions.at(ID_VIEW_AUTO_COLUMN_SIZING)->setChecked(m_view.AutoColumnSizing());
  m_actions.at(ID_VIEW_GROUP_BOX)->setChecked(m_view.IsGroupBoxVisible());
  m_actions.at(ID_VIEW_GROUP_BY_SORTED_COLUMN)->setChecked(m_view.GroupBySortedCol());
  m_actions.at(ID_VIEW_SHADE_GROUP_HEADINGS)->setChecked(m_view.ShadeGroupHeadings());
}
