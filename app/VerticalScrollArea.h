// A scroll area that scrolls its widget up and down only, and is always wide enough for it.
#pragma once

#include <QScrollArea>

/**
 * Holds one widget that it resizes to its own width and scrolls up and down. It asks for the widget's
 * minimum width beside a vertical scroll bar (one is reserved whether it shows or not) and asks again when
 * the widget's layout changes, so that a dock holding it is never made narrower than the widget needs: nothing
 * of the widget is cut at the right, and no scroll bar across is needed.
 */
class CVerticalScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  /** Takes `widget` as the scrolled widget. */
  explicit CVerticalScrollArea(QWidget* widget, QWidget* parent = nullptr);

  /** The widget's minimum width with a vertical scroll bar and the frame; the height of a plain scroll area. */
  QSize minimumSizeHint() const override;
  /** The widget's preferred width (at least the minimum) with a vertical scroll bar and the frame. */
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  int WidthFor(int widgetWidth) const;
};
