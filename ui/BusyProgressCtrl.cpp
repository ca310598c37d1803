// Busy progress control: block layout, stepping on a GUI-thread timer and painting.
#include "ui/BusyProgressCtrl.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Draws a rectangle as a one-pixel frame around a filled inside, both within `rect`.
void DrawFramedRect(QPainter& painter, const QRect& rect, COLORREF frame, COLORREF fill) {
  painter.fillRect(rect, ToQColor(frame));
  painter.fillRect(rect.adjusted(1, 1, -1, -1), ToQColor(fill));
}

}  // namespace

// The block count is at least one, so BlockWidth and BlocksToPaint never divide by zero;
// m_nBarLength reads m_nBlockCount, which is declared and so initialized before it. Ten blocks
// give a bar length of 50.
CBusyProgressCtrl::CBusyProgressCtrl(int blockCount, int position, QWidget* parent)
    : QWidget(parent),
      m_nBlockCount(std::max(1, blockCount)),
      m_nPosition(position),
      m_nBarLength(m_nBlockCount * kSubSteps) {
  m_timer.setInterval(kIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &CBusyProgressCtrl::Step);
}

CBusyProgressCtrl::~CBusyProgressCtrl() { Stop(); }

void CBusyProgressCtrl::Start() { m_timer.start(); }

void CBusyProgressCtrl::Stop() { m_timer.stop(); }

int CBusyProgressCtrl::StepLimit() const { return m_nKind == kKindBar ? m_nBarLength : m_nBlockCount; }

void CBusyProgressCtrl::Step() {
  const int limit = StepLimit();
  // Clamping brings a position passed to the constructor back into range. With 10 blocks in block
  // kind the limit is 10 and the position runs 0, 1, … 9, 8, … 0, turning at 9 and at 0.
  m_nPosition = std::clamp(m_nPosition, 0, limit);
  if (m_nPosition >= limit - 1) m_nDirection = -1;
  if (m_nPosition <= 0) m_nDirection = 1;
  m_nPosition += m_nDirection;
  update();
}

void CBusyProgressCtrl::SetKind(Kind kind) {
  m_nKind = kind;
  ResetPosition();
  update();
}

void CBusyProgressCtrl::ResetPosition() {
  m_nDirection = 1;
  m_nPosition = 0;
}

double CBusyProgressCtrl::BlockWidth() const {
  // Each block is followed by one gap, so 110 pixels and 10 blocks give (110 - 10) / 10 = 10.0; a
  // negative result becomes 0.
  const double width = static_cast<double>(rect().width() - kGap * m_nBlockCount) / m_nBlockCount;
  return width > 0 ? width : 0.0;
}

std::vector<CBusyProgressCtrl::BlockPaint> CBusyProgressCtrl::BlocksToPaint() const {
  const double width = BlockWidth();
  const int height = rect().height();
  if (width < 1.0 || height <= 0) return {};

  const bool bar = m_nKind == kKindBar;

  int lastFull = -1;
  int partial = 0;
  if (bar) {
    // With 10 blocks, bar length 50 and position 23, lit is 4.6: blocks 0 to 3 are full and block
    // 4 gets trunc(0.6 × width), which is 12 pixels at width 20. At position 0 nothing is lit.
    const double lit = static_cast<double>(m_nPosition) / m_nBarLength * m_nBlockCount;
    lastFull = static_cast<int>(std::trunc(lit)) - 1;
    partial = static_cast<int>(std::trunc((lit - 1 - lastFull) * width));
  }

  std::vector<BlockPaint> blocks;
  blocks.reserve(m_nBlockCount);
  double x = 0.0;
  for (int i = 0; i < m_nBlockCount; ++i) {
    BlockPaint block;
    // Both edges are truncated from the running fractional x, so rounding does not accumulate
    // along the row; neighbouring blocks may differ in width by a pixel.
    const int left = static_cast<int>(std::trunc(x));
    const int right = static_cast<int>(std::trunc(x + width));
    block.rect = QRect(left, 0, right - left, height);
    if (bar) {
      block.active = i <= lastFull;
      if (i == lastFull + 1 && partial > 0) block.partialWidth = partial;
    } else {
      block.active = i == m_nPosition;
    }
    blocks.push_back(block);
    x += kGap + width;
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
      // The partial light fills the inside of the frame and is capped at the inner width, so it
      // never covers the frame's right side.
      lit.setWidth(std::min(block.partialWidth, block.rect.width() - 2));
      painter.fillRect(lit, ToQColor(kActiveFill));
    }
  }
}
