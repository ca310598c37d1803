// Colour resize dialog base: follows the host item's background colour, also after a theme change.
#include "app/ColorResizeDialog.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

CColorResizeDialog::CColorResizeDialog(QWidget* parent) : QWidget(parent) {}

void CColorResizeDialog::SetHostItem(QWidget* host) {
  // The old host stops sending palette changes. The cached colour is cleared so that UpdateBrush
  // takes the new host's colour even when it equals the old one.
  if (m_pHostItem) m_pHostItem->removeEventFilter(this);
  m_pHostItem = host;
  m_crBackground = QColor();
  if (host) {
    host->installEventFilter(this);
    UpdateBrush();
  } else {
    setPalette(QPalette());
  }
  update();
}

bool CColorResizeDialog::UpdateBrush() {
  if (!m_pHostItem) return false;
  const QColor colour = m_pHostItem->palette().color(m_pHostItem->backgroundRole());
  // An unchanged colour leaves the palette alone and answers false, which lets eventFilter skip
  // the repaint.
  if (m_crBackground.isValid() && colour == m_crBackground) return false;
  m_crBackground = colour;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
  return true;
}

QColor CColorResizeDialog::BackgroundColor() const {
  return m_pHostItem && m_crBackground.isValid() ? m_crBackground : palette().color(QPalette::Window);
}

void CColorResizeDialog::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), BackgroundColor());
}

bool CColorResizeDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only a palette change of the current host is acted on. The event is always passed on and never
  // consumed.
  if (watched == m_pHostItem && event->type() == QEvent::PaletteChange && UpdateBrush()) update();
  return QWidget::eventFilter(watched, event);
}
