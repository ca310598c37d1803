// The shell commands of one or more files as a context menu.
#pragma once

#include <QPoint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

/**
 * A menu of the shell commands for files: open (the default), open the folder, terminal, copy the
 * paths, properties. Choosing a command carries it out on the files and keeps its verb ("open",
 * "explore", "prompt", "copy", "properties"). Folder, terminal and properties act on the first file.
 */
class CShellContextMenu {
 public:
  /** A menu for `paths`, owned by `parent` for placing and messages. */
  CShellContextMenu(std::vector<std::string> paths, QWidget* parent);
  ~CShellContextMenu();
  CShellContextMenu(const CShellContextMenu&) = delete;
  CShellContextMenu& operator=(const CShellContextMenu&) = delete;

  /** The menu, made on first use. */
  QMenu* GetMenu();
  /** Shows the menu at a screen point and carries out the command chosen; its verb, or empty. */
  std::string ShowContextMenu(const QPoint& globalPos);
  /** Carries out a command by verb on the files; false for an unknown verb or a failed command. */
  bool InvokeCommand(const std::string& verb);
  /** The verb of the last command carried out (empty before any). */
  const std::string& GetVerb() const { return m_verb; }

 private:
  QAction* AddCommand(const QString& caption, const std::string& verb);

  std::vector<std::string> m_paths;
  QWidget* m_parent;
  std::unique_ptr<QMenu> m_menu;
  std::string m_verb;
};
