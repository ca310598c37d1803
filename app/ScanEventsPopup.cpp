// The scan-events popup: its items, its timed showing and its clicks.
#include "app/ScanEventsPopup.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "engine/ScanErrorLog.h"

namespace {

// An item's rectangle from its left, top, right and bottom edges.
QRect Edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QSize(right - left, bottom - top)); }

// kMargin is the gap kept between the popup and the right and bottom edges of the area it is shown
// over.
const QColor kLinkColor(0, 61, 178);
constexpr int kMargin = 8;

}  // namespace

CScanEventsPopup::CScanEventsPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_slide(this, "pos"),
      m_fade(this, "windowOpacity") {
  // The popup appears without taking focus, so it does not take keyboard input from the window
  // beneath it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kWidth, kHeight);
  m_showTimer.setSingleShot(true);
  m_showTimer.setInterval(kShowTimeMs);
  connect(&m_showTimer, &QTimer::timeout, this, &CScanEventsPopup::FadeOut);
  m_slide.setDuration(kAnimationTimeMs);
  m_fade.setDuration(kAnimationTimeMs);
  // The popup hides only when the fade was aimed at full transparency, the end FadeOut sets.
  connect(&m_fade, &QPropertyAnimation::finished, this, [this] {
    if (m_fade.endValue().toDouble() == 0.0) hide();
  });
}

// Tool buttons report clicks through clicked; other widgets, such as labels, are sent through
// eventFilter. Items that cannot be clicked are still recorded, so Fill can delete them later.
void CScanEventsPopup::AddItem(QWidget* widget, const QRect& rect, int id, bool clickable) {
  widget->setGeometry(rect);
  if (clickable) {
    widget->setCursor(Qt::PointingHandCursor);
    if (auto* button = qobject_cast<QToolButton*>(widget))
      connect(button, &QToolButton::clicked, this, [this, id] { OnItemClicked(id); });
    else
      widget->installEventFilter(this);
  }
  widget->show();
  m_items.push_back({widget, rect, id, clickable});
}

void CScanEventsPopup::Fill(int eventCount) {
  // Each call deletes the earlier widgets, so calling Fill again replaces the content rather than
  // stacking it.
  for (const Item& item : m_items) delete item.widget;
  m_items.clear();

  auto* caption = new QLabel(QStringLiteral("重复扫描事件注意"), this);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  // Edges(46, 16, 270, 41) gives a rectangle at (46, 16) that is 224 wide and 25 high.
  AddItem(caption, Edges(46, 16, 270, 41), kItemShowEvents, true);

  auto* count = new QLabel(QStringLiteral("%1 事件在重复扫描时已被记录").arg(eventCount), this);
  // The count label is not clickable; clicks on it do nothing even though it carries
  // kItemShowEvents.
  AddItem(count, Edges(46, 29, 270, 54), kItemShowEvents, false);

  // The leading newline puts the link text one line below the top of its rectangle.
  auto* link = new QLabel(QStringLiteral("\n点击这里查看事件日志。"), this);
  link->setWordWrap(true);
  link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette linkPalette = link->palette();
  linkPalette.setColor(QPalette::WindowText, kLinkColor);
  link->setPalette(linkPalette);
  AddItem(link, Edges(46, 42, 270, 92), kItemShowEvents, true);

  auto* icon = new QToolButton(this);
  icon->setAutoRaise(true);
  const QIcon programIcon = QApplication::windowIcon();
  // Without an application window icon, the style's computer icon is used instead.
  icon->setIcon(programIcon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : programIcon);
  AddItem(icon, Edges(5, 12, 17, 24), kItemShowEvents, true);

  auto* close = new QToolButton(this);
  close->setAutoRaise(true);
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setIconSize(QSize(16, 16));
  AddItem(close, Edges(308, 14, 324, 30), kItemClose, true);
  update();
}

void CScanEventsPopup::ShowOver(QWidget* owner) {
  // Without an owner or a screen, the fallback rectangle is just large enough for the popup and
  // its margins. The target then works out to (7, 7), because QRect's right is its left plus its
  // width minus 1.
  const QRect area = owner != nullptr ? owner->frameGeometry()
                     : screen() != nullptr ? screen()->availableGeometry()
                                           : QRect(0, 0, kWidth + 2 * kMargin, kHeight + 2 * kMargin);
  const QPoint target(area.right() - kWidth - kMargin, area.bottom() - kHeight - kMargin);
  m_fade.stop();
  m_slide.stop();
  // Each showing stops any slide or fade in progress and starts again from kTransparency on a 0 to
  // 255 scale. Showing the popup again partway through a fade therefore starts cleanly.
  setWindowOpacity(kTransparency / 255.0);
  m_slide.setStartValue(target + QPoint(0, kHeight));
  m_slide.setEndValue(target);
  // The popup is moved to the slide's start before show, so it never appears at its old position.
  // It then slides up kHeight pixels to the target.
  move(target + QPoint(0, kHeight));
  show();
  raise();
  m_slide.start();
  // The hold timer starts at each showing; when it runs out after kShowTimeMs, FadeOut begins.
  m_showTimer.start();
}

void CScanEventsPopup::Dismiss() {
  m_showTimer.stop();
  m_slide.stop();
  m_fade.stop();
  hide();
}

void CScanEventsPopup::FadeOut() {
  // The fade starts from the current opacity, so the popup does not jump to a different opacity
  // first.
  m_fade.setStartValue(windowOpacity());
  m_fade.setEndValue(0.0);
  m_fade.start();
}

void CScanEventsPopup::OnItemClicked(int id) {
  // The popup is dismissed before the signal, so a handler that opens the events dialog finds the
  // popup already hidden.
  Dismiss();
  emit itemClicked(id);
}

bool CScanEventsPopup::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on a clickable item is taken and swallowed; every other event goes
  // on to QWidget.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const Item& item : m_items) {
      if (item.widget == watched && item.clickable) {
        OnItemClicked(item.id);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CScanEventsPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The rectangle is shrunk by one pixel so the outline's right and bottom edges fall inside the
  // widget.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  QLinearGradient background(frame.topLeft(), frame.bottomLeft());
  background.setColorAt(0, palette().color(QPalette::Base));
  background.setColorAt(1, palette().color(QPalette::AlternateBase));
  painter.fillRect(frame, background);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
}

// This only fills the items with the log's current count. The popup becomes visible through
// ShowOver, as ShowScanEventsPopupOver does.
void ShowScanEventsPopup(CScanEventsPopup& popup) {
  popup.Fill(static_cast<int>(CScanErrorLog::GetInstance().Count()));
}

void ShowScanEventsPopupOver(CScanEventsPopup& popup, QWidget* parent) {
  ShowScanEventsPopup(popup);
  popup.ShowOver(parent);
}
