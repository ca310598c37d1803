// Step 2 of the new-project wizard: the folders to scan.
#pragma once

#include <QString>
#include <QStringList>
#include <QWizardPage>

class QListWidget;
class CWizardShellTreeCtrl;

/**
 * A folder tree and an editable list of chosen folders. Next takes the list's lines, trimmed,
 * without empty lines and without repeats, and refuses to go on when none is left.
 */
class CWizardPropPagePaths : public QWizardPage {
  Q_OBJECT

 public:
  explicit CWizardPropPagePaths(QWidget* parent = nullptr);

  /** Appends the folder selected in the tree (nothing when no folder is selected). */
  void OnAddPath();
  /** Deletes the selected line (nothing when no line is selected). */
  void OnRemovePath();
  /** Appends `path` as the last line; an already listed path is refused with a message. */
  void AddPath(const QString& path);
  /** True when a line names the same folder as `path` (exact text, "/a/" and "/a" alike). */
  bool IsPathListed(const QString& path) const;
  /** Next: collects the paths; false, after a message, when none is left. */
  bool validatePage() override;

  /** The folders taken by the last accepted Next, in list order. */
  const QStringList& Paths() const { return m_paths; }
  CWizardShellTreeCtrl* Tree() const { return m_tree; }
  QListWidget* List() const { return m_list; }

 private:
  /** The result emptied, then each line trimmed and appended unless empty or already taken. */
  void CollectPaths();
  /** Appends an empty line and starts editing it. */
  void OnNewLine();
  /** Moves the selected line one place up (-1) or down (+1). */
  void MoveSelected(int step);

  CWizardShellTreeCtrl* m_tree;
  QListWidget* m_list;
  QStringList m_paths;
};
