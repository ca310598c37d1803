// The shell commands of one or more files as a context menu.
#include "results/ShellContextMenu.h"

#include <QAction>
#include <QMenu>

#include "results/ShellHelpers.h"

CShellContextMenu::CShellContextMenu(std::vector<std::string> paths, QWidget* parent)
    : m_paths(std::move(paths)), m_parent(parent) {}

CShellContextMenu::~CShellContextMenu() = default;

// Built once and cached in m_menu, so the enabled state set below reflects the paths given at
// construction.
QMenu* CShellContextMenu::GetMenu() {
  if (m_menu) return m_menu.get();
  m_menu = std::make_unique<QMenu>(m_parent);
  // Open is shown bold and becomes the menu's default action.
  QAction* open = AddCommand(QStringLiteral("打开文件(&O)"), "open");
  QFont bold = open->font();
  bold.setBold(true);
  open->setFont(bold);
  m_menu->setDefaultAction(open);
  AddCommand(QStringLiteral("浏览文件夹(&E)"), "explore");
  AddCommand(QStringLiteral("命令提示(&C)"), "prompt");
  m_menu->addSeparator();
  AddCommand(QStringLiteral("复制路径到剪贴板(&B)"), "copy");
  m_menu->addSeparator();
  AddCommand(QStringLiteral("属性(&P)"), "properties");
  // With no paths every command is disabled, which matches InvokeCommand refusing an empty list.
  const bool any = !m_paths.empty();
  for (QAction* action : m_menu->actions()) action->setEnabled(any);
  return m_menu.get();
}

QAction* CShellContextMenu::AddCommand(const QString& caption, const std::string& verb) {
  QAction* action = m_menu->addAction(caption);
  action->setData(QString::fromStdString(verb));
  // The connection uses m_menu as its context, so it lives only as long as the menu that this
  // object owns.
  QObject::connect(action, &QAction::triggered, m_menu.get(), [this, verb] { InvokeCommand(verb); });
  return action;
}

// m_verb is cleared first, so a dismissed menu returns empty; a chosen command returns its verb.
std::string CShellContextMenu::ShowContextMenu(const QPoint& globalPos) {
  m_verb.clear();
  GetMenu()->exec(globalPos);
  return m_verb;
}

// Open takes every path; folder, terminal and properties use only the first. Any known verb is
// recorded even when its command fails, while an unknown verb leaves m_verb untouched and returns
// false.
bool CShellContextMenu::InvokeCommand(const std::string& verb) {
  if (m_paths.empty()) return false;
  const std::string& first = m_paths.front();
  bool done = false;
  if (verb == "open")
    done = ShellOpenFiles(m_paths, m_parent);
  else if (verb == "explore")
    done = ShellExplore(first, m_parent);
  else if (verb == "prompt")
    done = OpenCommandPrompt(first, m_parent);
  else if (verb == "copy")
    done = CopyStringsToClipboard(m_paths);
  else if (verb == "properties")
    done = ShellProperties(first, m_parent);
  else
    return false;
  m_verb = verb;
  return done;
}
