// One group of a task panel: a caption that folds the group and the body that holds its content.
#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

/** A captioned group whose body can be folded away unless the group is fixed open. */
class CTaskPanelGroup : public QWidget {
  Q_OBJECT

 public:
  /** An empty caption gives a group without caption. */
  CTaskPanelGroup(const QString& caption, bool collapsible, bool expanded, QWidget* parent = nullptr);

  /** Puts a widget into the body with no margins; the body is the widget's host item. */
  void AddContent(QWidget* content);
  /** The body: the host item of the contents, painted in the panel's item colour. */
  QWidget* Body() const { return m_body; }
  bool IsExpanded() const;
  /** Shows or folds the body; a fixed group stays open. */
  void SetExpanded(bool expanded);
  bool IsCollapsible() const { return m_collapsible; }
  /** As wide as the group needs open, also while it is folded, so that opening it needs no more room across. */
  QSize minimumSizeHint() const override;

 private:
  QToolButton* m_caption;
  QWidget* m_body;
  QVBoxLayout* m_bodyLayout;
  bool m_collapsible;
};
