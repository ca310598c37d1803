// Busy progress control: block layout, stepping on a GUI-thread timer and painting.
#include "app/BusyProgressCtrl.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Takes the red, green and blue parts of a COLORREF; the resulting QColor is opaque.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Draws a rectangle as a one-pixel frame around a filled inside, both within `rect`.
void DrawFramedRect(QPainter& painter, const QRect& rect, COLORREF frame, COLORREF fill) {
  // Filling the whole rectangle in the frame colour and then the inside, shrunk by one pixel on
  // each side, leaves a one-pixel border; a rectangle two pixels wide or less shows only frame.
  painter.fillRect(rect, ToQColor(frame));
  painter.fillRect(rect.adjusted(1, 1, -1, -1), ToQColor(fill));
}

}  // namespace

// The block count is raised to at least 1, so BlockWidth never divides by zero. The bar length is
// built from it and from m_nSubSteps, which is declared before m_nBarLength and so already holds
// 5: 10 blocks give 50.
CBusyProgressCtrl::CBusyProgressCtrl(int blockCount, int position, QWidget* parent)
    : QWidget(parent),
      m_nBlockCount(std::max(1, blockCount)),
      m_nPosition(position),
      m_nBarLength(m_nBlockCount * m_nSubSteps) {
  m_timer.setInterval(m_nInterval);
  connect(&m_timer, &QTimer::timeout, this, &CBusyProgressCtrl::Step);
}

CBusyProgressCtrl::~CBusyProgressCtrl() { Stop(); }

// Mode 2 never starts the timer.
void CBusyProgressCtrl::Start() {
  if (m_nMode != kModeMoving) return;
  m_timer.start(m_nInterval);
}

void CBusyProgressCtrl::Stop() { m_timer.stop(); }

int CBusyProgressCtrl::StepLimit() const {
  if (m_nMode != kModeMoving) return 0;
  return m_nKind == kKindBar ? m_nBarLength : m_nKind == kKindBlock ? m_nBlockCount : 0;
}

// In mode 1 a limit of 0 (an unknown kind) leaves the position where it is. Otherwise the position
// is clamped into 0..limit, which pulls back an out-of-range SetPos value, and is turned at the
// ends before the step. With 10 blocks: bounce at 9 turns the direction to -1 and moves to 8;
// forward at 9 becomes -1 and moves to 0; backward at 0 becomes 10 and moves to 9. Outside mode 1
// the position just moves by the direction.
void CBusyProgressCtrl::Step() {
  if (m_nMode == kModeMoving) {
    const int limit = StepLimit();
    if (limit <= 0) return;
    m_nPosition = std::clamp(m_nPosition, 0, limit);
    switch (m_nStyle) {
      case kStyleBounce:
        if (m_nPosition >= limit - 1) m_nDirection = -1;
        if (m_nPosition <= 0) m_nDirection = 1;
        break;
      case kStyleForward:
        if (m_nPosition >= limit - 1) m_nPosition = -1;
        break;
      case kStyleBackward:
        if (m_nPosition <= 0) m_nPosition = limit;
        break;
      default:
        break;
    }
  }
  m_nPosition += m_nDirection;
  update();
}

void CBusyProgressCtrl::SetBlockCount(int count) {
  m_nBlockCount = std::max(1, count);
  update();
}

void CBusyProgressCtrl::SetPos(int position) {
  m_nPosition = position;
  update();
}

void CBusyProgressCtrl::SetGap(int pixels) {
  m_nGap = std::max(0, pixels);
  update();
}

void CBusyProgressCtrl::SetInterval(int milliseconds) {
  m_nInterval = std::max(1, milliseconds);
  m_timer.setInterval(m_nInterval);
}

void CBusyProgressCtrl::SetRange(int low, int high) {
  m_nRangeLow = low;
  m_nRangeHigh = high;
  update();
}

// Range mode always counts up, so its direction is set to 1; the position is kept.
void CBusyProgressCtrl::SetMode(Mode mode) {
  Stop();
  m_nMode = mode;
  if (mode == kModeRange) m_nDirection = 1;
  update();
}

void CBusyProgressCtrl::SetStyle(Style style) {
  m_nStyle = style;
  if (m_nMode != kModeMoving) return;
  if (style == kStyleForward) m_nDirection = 1;
  if (style == kStyleBackward) m_nDirection = -1;
}

// Ignored outside mode 1. Kind 2 recomputes the bar length from the current block count, e.g. 8
// blocks times 5 sub-steps gives 40.
void CBusyProgressCtrl::SetKind(Kind kind) {
  if (m_nMode != kModeMoving) return;
  m_nKind = kind;
  if (kind == kKindBar) m_nBarLength = m_nSubSteps * m_nBlockCount;
  ResetPosition();
  update();
}

void CBusyProgressCtrl::ResetPosition() {
  if (m_nMode == kModeMoving && m_nStyle == kStyleBackward) {
    m_nDirection = -1;
    m_nPosition = m_nKind == kKindBar ? m_nBarLength : m_nBlockCount;
  } else {
    m_nDirection = 1;
    m_nPosition = 0;
  }
}

// The gap is subtracted once per block, the last one included: a 100-pixel row with gap 1 and 10
// blocks gives (100 - 10) / 10 = 9.0.
double CBusyProgressCtrl::BlockWidth() const {
  const double width = static_cast<double>(rect().width() - m_nGap * m_nBlockCount) / m_nBlockCount;
  return width > 0 ? width : 0.0;
}

std::vector<CBusyProgressCtrl::BlockPaint> CBusyProgressCtrl::BlocksToPaint() const {
  const double width = BlockWidth();
  const int height = rect().height();
  if (width < 1.0 || height <= 0) return {};

  const bool singleBlock = m_nMode == kModeMoving && m_nKind == kKindBlock;
  const bool bar = (m_nMode == kModeMoving && m_nKind == kKindBar) || m_nMode == kModeRange;
  const int total = m_nMode == kModeRange ? m_nRangeHigh - m_nRangeLow : m_nBarLength;
  if (!singleBlock && (!bar || total <= 0)) return {};

  int lastFull = -1;
  int partial = 0;
  if (bar) {
    // lit is the number of blocks covered. Its whole part fills blocks 0..lastFull and its
    // fraction lights part of the next block. Position 7 of 50 with 10 blocks 9 pixels wide: lit =
    // 1.4, lastFull = 0, partial = trunc(0.4 * 9) = 3 pixels.
    const double lit = static_cast<double>(m_nPosition) / total * m_nBlockCount;
    lastFull = static_cast<int>(std::trunc(lit)) - 1;
    partial = static_cast<int>(std::trunc((lit - 1 - lastFull) * width));
  }

  std::vector<BlockPaint> blocks;
  blocks.reserve(m_nBlockCount);
  double x = 0.0;
  for (int i = 0; i < m_nBlockCount; ++i) {
    BlockPaint block;
    // Edges are truncated from the running fractional x, so rounding does not accumulate along the
    // row.
    const int left = static_cast<int>(std::trunc(x));
    const int right = static_cast<int>(std::trunc(x + width));
    block.rect = QRect(left, 0, right - left, height);
    if (singleBlock) {
      block.active = i == m_nPosition;
    } else {
      block.active = i <= lastFull;
      if (i == lastFull + 1 && partial > 0) block.partialWidth = partial;
    }
    blocks.push_back(block);
    x += m_nGap + width;
  }
  return blocks;
}

void CBusyProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  for (const BlockPaint& block : BlocksToPaint()) {
    if (block.active) {
      DrawFramedRect(painter, block.rect, kActiveFrame, kActiveFill);
      continue;
    }
    DrawFramedRect(painter, block.rect, kBlockFrame, kBlockFill);
    if (block.partialWidth > 0) {
      QRect lit = block.rect.adjusted(1, 1, -1, -1);
      // The lit strip stays inside the frame and is at most the inner width.
      lit.setWidth(std::min(block.partialWidth, block.rect.width() - 2));
      painter.fillRect(lit, ToQColor(kActiveFill));
    }
  }
}
