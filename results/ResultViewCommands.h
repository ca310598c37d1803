// The results view's menu and toolbar commands as actions, with their enabled and checked states.
#pragma once

#include <QObject>
#include <map>

class CFilterEditAction;
class CPairhoundView;
class QAction;

/**
 * One QAction per command of the results view, its command id as data, owned by the view. Triggering an
 * action calls the view; UpdateStates refreshes enabled and checked states from the view's state: the
 * marking, file-action and print commands need results (no scan, at least one group), the filter commands
 * need duplicate files (and the clear command a filter), the option commands are always enabled and ticked
 * for the current value.
 */
class CResultViewCommands : public QObject {
  Q_OBJECT

 public:
  explicit CResultViewCommands(CPairhoundView& view);

  /** The action of a command id; null when the view has none. */
  QAction* Action(int id) const;
  /** Every action by id. */
  const std::map<int, QAction*>& Actions() const { return m_actions; }
  /** Refreshes enabled and checked states and the filter edit boxes. */
  void UpdateStates();

 private:
  template <typename Fn>
  QAction* Add(int id, const QString& text, Fn run);
  QAction* AddCheck(int id, const QString& text);

  CPairhoundView& m_view;
  std::map<int, QAction*> m_actions;
  CFilterEditAction* m_filterEdit;
};
