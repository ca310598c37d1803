// The program's message box: an icon, a text and standard buttons, never larger than the screen it opens on.
#include "ui/MessageDlg.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace {

// Qt's message box wraps a long text at half the screen's width, 500 pixels at most, and lets a wide word make it
// wider, up to 1000 pixels (the whole width on a small screen).
constexpr int kWrapWidth = 500;
constexpr int kWidestText = 1000;
constexpr int kSmallScreenWidth = 1024;
constexpr int kRoomBesideWideText = 480;
// The title bar and borders a window manager adds, as Qt's dialogs reckon them while none is known.
constexpr QMargins kUsualFrame(10, 40, 10, 10);
// The gap between the icon and the text.
constexpr int kIconGap = 7;

// The picture of a message box's icon, as Qt's message box draws it; none for NoIcon.
QPixmap IconPixmap(QMessageBox::Icon icon, const QWidget& box) {
  QStyle::StandardPixmap picture = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case QMessageBox::NoIcon: return QPixmap();
    case QMessageBox::Information: picture = QStyle::SP_MessageBoxInformation; break;
    case QMessageBox::Warning: picture = QStyle::SP_MessageBoxWarning; break;
    case QMessageBox::Critical: picture = QStyle::SP_MessageBoxCritical; break;
    case QMessageBox::Question: picture = QStyle::SP_MessageBoxQuestion; break;
  }
  const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  return box.style()->standardIcon(picture, nullptr, &box).pixmap(QSize(size, size), box.devicePixelRatio());
}

}  // namespace

CMessageDlg::CMessageDlg(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent)
    : QDialog(parent), m_area(new QScrollArea(this)), m_text(new QLabel(text)), m_buttons(new QDialogButtonBox(this)) {
  setWindowTitle(title);
  m_text->setTextFormat(Qt::PlainText);
  m_text->setTextInteractionFlags(static_cast<Qt::TextInteractionFlags>(
      style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
  m_area->setWidget(m_text);
  m_area->setWidgetResizable(false);
  m_area->setFrameShape(QFrame::NoFrame);
  m_area->setFocusPolicy(Qt::NoFocus);

  m_buttons->setStandardButtons(QDialogButtonBox::StandardButtons(
      static_cast<int>(buttons == QMessageBox::NoButton ? QMessageBox::Ok : buttons)));
  m_buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) != 0);
  connect(m_buttons, &QDialogButtonBox::clicked, this,
          [this](QAbstractButton* button) { done(m_buttons->standardButton(button)); });
  m_escape = FindEscapeButton();

  auto* grid = new QGridLayout(this);
  int textColumn = 0;
  const QPixmap pixmap = IconPixmap(icon, *this);
  if (!pixmap.isNull()) {
    m_icon = new QLabel(this);
    m_icon->setPixmap(pixmap);
    grid->addWidget(m_icon, 0, 0, Qt::AlignTop);
    grid->addItem(new QSpacerItem(kIconGap, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    textColumn = 2;
  }
  grid->addWidget(m_area, 0, textColumn);
  grid->addWidget(m_buttons, 1, 0, 1, textColumn + 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void CMessageDlg::SetDefaultButton(Button button) {
  auto* push = qobject_cast<QPushButton*>(ButtonOf(button));
  if (push == nullptr) return;
  push->setDefault(true);
  push->setFocus();
}

QAbstractButton* CMessageDlg::ButtonOf(Button button) const {
  return m_buttons->button(static_cast<QDialogButtonBox::StandardButton>(button));
}

CMessageDlg::Button CMessageDlg::Ask() {
  if (const QScreen* screen = OpeningScreen()) FitInto(screen->availableGeometry(), ExpectedFrame());
  return static_cast<Button>(exec());
}

void CMessageDlg::FitInto(const QRect& available, const QMargins& frame) {
  const int screenWidth = available.width();
  const int wrapWidth = std::min(screenWidth / 2, kWrapWidth);
  const int widest =
      screenWidth <= kSmallScreenWidth ? screenWidth : std::min(screenWidth - kRoomBesideWideText, kWidestText);
  m_text->setMinimumSize(0, 0);
  m_text->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  m_text->setWordWrap(false);
  QSize text = m_text->sizeHint();
  if (text.width() > wrapWidth) {
    m_text->setWordWrap(true);
    // The longest word is never cut: a word wider than the box may be makes the text scroll across.
    const int width = std::max(wrapWidth, m_text->minimumSizeHint().width());
    text = QSize(width, m_text->heightForWidth(width));
  }
  m_text->setFixedSize(text);

  // What the box needs beside the text: its icon, margins and buttons.
  m_area->setFixedSize(text);
  layout()->invalidate();
  const QSize around = layout()->totalSizeHint() - text;
  QSize room = available.size().shrunkBy(frame) - around;
  room.setWidth(std::min(room.width(), widest));
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
  QSize view = text.boundedTo(room);
  // A scroll bar takes room from the text it scrolls; the other direction may then need one too.
  bool down = text.height() > view.height();
  bool across = text.width() > view.width();
  for (int pass = 0; pass < 2; ++pass) {
    if (down) view.setWidth(std::min(text.width() + bar, room.width()));
    if (across) view.setHeight(std::min(text.height() + bar, room.height()));
    down = text.height() > view.height() - (across ? bar : 0);
    across = text.width() > view.width() - (down ? bar : 0);
  }
  m_area->setFixedSize(view.expandedTo(QSize(1, 1)));
  m_area->setFocusPolicy(down || across ? Qt::StrongFocus : Qt::NoFocus);
  layout()->invalidate();
  layout()->activate();
}

void CMessageDlg::reject() {
  if (m_escape != nullptr) m_escape->click();
}

// As Qt's message box chooses it: Cancel, else the only button, else the one rejecting button, else the one "no".
QAbstractButton* CMessageDlg::FindEscapeButton() const {
  if (QAbstractButton* cancel = m_buttons->button(QDialogButtonBox::Cancel)) return cancel;
  const QList<QAbstractButton*> buttons = m_buttons->buttons();
  if (buttons.size() == 1) return buttons.front();
  for (const QDialogButtonBox::ButtonRole role : {QDialogButtonBox::RejectRole, QDialogButtonBox::NoRole}) {
    QAbstractButton* found = nullptr;
    int count = 0;
    for (QAbstractButton* button : buttons) {
      if (m_buttons->buttonRole(button) != role) continue;
      found = button;
      ++count;
    }
    if (count == 1) return found;
  }
  return nullptr;
}

// The screen Qt's dialog placement centres the box on: its parent's, else the active window's, else the one under
// the pointer.
QScreen* CMessageDlg::OpeningScreen() const {
  if (const QWidget* parent = parentWidget()) return parent->window()->screen();
  if (const QWidget* active = QApplication::activeWindow()) return active->screen();
  if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos())) return pointed;
  return QGuiApplication::primaryScreen();
}

// The frame the box's window will get: the parent window's, as the window manager drew it, or Qt's usual guess.
QMargins CMessageDlg::ExpectedFrame() const {
  const QWidget* parent = parentWidget() != nullptr ? parentWidget()->window() : QApplication::activeWindow();
  if (parent == nullptr || !parent->isVisible()) return kUsualFrame;
  const QRect outer = parent->frameGeometry();
  const QRect inner = parent->geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  return frame.isNull() ? kUsualFrame : frame;
}
