// A scroll area that scrolls its widget up and down only, and is always wide enough for it.
#include "app/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

CVerticalScrollArea::CVerticalScrollArea(QWidget* widget, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(widget);
}

QSize CVerticalScrollArea::minimumSizeHint() const {
  const int widgetWidth =
      widget() != nullptr ? widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width() : 0;
  return {WidthFor(widgetWidth), QScrollArea::minimumSizeHint().height()};
}

QSize CVerticalScrollArea::sizeHint() const {
  const int widgetWidth = widget() != nullptr ? widget()->sizeHint().width() : 0;
  return {std::max(WidthFor(widgetWidth), minimumSizeHint().width()), QScrollArea::sizeHint().height()};
}

bool CVerticalScrollArea::event(QEvent* event) {
  // The widget's layout changed (a part of it shown or hidden): the width it needs may have changed with it.
  if (event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::event(event);
}

int CVerticalScrollArea::WidthFor(int widgetWidth) const {
  const QMargins margins = viewportMargins();
  return widgetWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + margins.left() + margins.right();
}
