// Activity indicator: a row of blocks in which a lighter block moves, or a lighter bar grows.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/WinRegistry.h"

/**
 * Shows that work of open-ended length runs. A timer on the GUI thread steps the position at a
 * fixed interval while the animation runs; painting happens only on the GUI thread.
 * Kind 1 lights the block at the position, kind 2 lights a bar of `position / bar length` of the
 * row; the position bounces between the ends of the row.
 */
class CBusyProgressCtrl : public QWidget {
  Q_OBJECT

 public:
  enum Kind { kKindBlock = 1, kKindBar = 2 };

  static constexpr COLORREF kBlockFill = RGB(160, 190, 220);
  static constexpr COLORREF kBlockFrame = RGB(50, 90, 135);
  static constexpr COLORREF kActiveFill = RGB(190, 220, 255);
  static constexpr COLORREF kActiveFrame = RGB(50, 90, 135);

  /** One block as painted: its rectangle, whether it is lit, and the lit width of a partly lit block. */
  struct BlockPaint {
    QRect rect;
    bool active = false;
    int partialWidth = 0;
  };

  CBusyProgressCtrl(int blockCount, int position, QWidget* parent = nullptr);
  ~CBusyProgressCtrl() override;

  /** Starts stepping every interval; a running animation is restarted, never doubled. */
  void Start();
  /** Stops stepping; the position keeps its value. */
  void Stop();
  /** Moves the position one step, turning at the ends of the row, and repaints. */
  void Step();

  /** Sets the kind and puts the position back at its start. */
  void SetKind(Kind kind);
  /** Puts the position at the start of the row, moving forward. */
  void ResetPosition();

  /** The width of one block in pixels, fractional; 0 when the blocks do not fit. */
  double BlockWidth() const;
  /** The blocks as the next paint draws them; empty when there is nothing to draw. */
  std::vector<BlockPaint> BlocksToPaint() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int StepLimit() const;

  /** Pixels between blocks, milliseconds between steps, and steps of the bar per block. */
  static constexpr int kGap = 1;
  static constexpr int kIntervalMs = 100;
  static constexpr int kSubSteps = 5;

  int m_nBlockCount;
  int m_nDirection = 1;
  int m_nPosition;
  Kind m_nKind = kKindBlock;
  int m_nBarLength;
  QTimer m_timer{this};  // a child, found among the window's children with whatever else runs in it
};
