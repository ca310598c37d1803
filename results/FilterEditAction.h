// The toolbar's filter edit box of the results view, as an action the frame puts on its toolbar.
#pragma once

#include <QString>
#include <QWidgetAction>

/**
 * Makes a 150-pixel edit box with a clear button wherever the action is added. Return in a box emits `executed`
 * with its text; the user emptying a box (its clear button, or deleting the whole text) emits `cleared`. SyncText shows
 * the view's filter in every enabled box: a changed filter everywhere, an unchanged one only in boxes the user is not
 * typing in.
 */
class CFilterEditAction : public QWidgetAction {
  Q_OBJECT

 public:
  explicit CFilterEditAction(QObject* parent);

  /** Puts the filter into each enabled box (when it is unchanged, only into boxes without the keyboard focus). */
  void SyncText(const QString& filter);
  /** The edit boxes made so far. */
  QList<QWidget*> EditBoxes() const { return createdWidgets(); }

 signals:
  /** Return was pressed in a box holding `text`. */
  void executed(const QString& text);
  /** The user emptied a box: with its clear button, or by deleting the whole text. */
  void cleared();

 protected:
  QWidget* createWidget(QWidget* parent) override;

 private:
  QString m_shownFilter;
};
