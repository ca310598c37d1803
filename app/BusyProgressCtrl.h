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
 * Mode 1 (moving): kind 1 lights the block at the position, kind 2 lights a bar of
 * `position / bar length` of the row; styles bounce (1), run forward (2) or backward (4) and wrap.
 * Mode 2 (range): lights `position / (high - low)` of the row; it does not animate.
 */
class CBusyProgressCtrl : public QWidget {
  Q_OBJECT

 public:
  enum Mode { kModeMoving = 1, kModeRange = 2 };
  enum Style { kStyleBounce = 1, kStyleForward = 2, kStyleBackward = 4 };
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

  /** Starts stepping every interval (mode 1 only); a running animation is restarted, never doubled. */
  void Start();
  /** Stops stepping; the position keeps its value. */
  void Stop();
  /** True while the animation steps. */
  bool IsRunning() const { return m_timer.isActive(); }
  /** Moves the position one step in the current style and repaints. */
  void Step();

  /** Sets the number of blocks (at least 1) and repaints. */
  void SetBlockCount(int count);
  /** Sets the position and repaints. */
  void SetPos(int position);
  /** Sets the pixels between blocks (at least 0) and repaints. */
  void SetGap(int pixels);
  /** Sets the milliseconds between steps (at least 1). */
  void SetInterval(int milliseconds);
  /** Sets the range of mode 2 and repaints. */
  void SetRange(int low, int high);
  /** Stops the animation and switches to mode 1 or 2; mode 2 steps forward. */
  void SetMode(Mode mode);
  /** Sets the style; in mode 1 forward steps up and backward steps down. */
  void SetStyle(Style style);
  /** In mode 1, sets the kind and puts the position back at its start; kind 2 sizes the bar to the row. */
  void SetKind(Kind kind);
  /** Puts the position and direction back to where the current style and kind begin. */
  void ResetPosition();

  int GetBlockCount() const { return m_nBlockCount; }
  int GetPos() const { return m_nPosition; }
  int GetDirection() const { return m_nDirection; }
  int GetGap() const { return m_nGap; }
  int GetInterval() const { return m_nInterval; }
  Mode GetMode() const { return m_nMode; }
  Style GetStyle() const { return m_nStyle; }
  Kind GetKind() const { return m_nKind; }
  int GetBarLength() const { return m_nBarLength; }
  /** The width of one block in pixels, fractional; 0 when the blocks do not fit. */
  double BlockWidth() const;
  /** The blocks as the next paint draws them; empty when there is nothing to draw. */
  std::vector<BlockPaint> BlocksToPaint() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int StepLimit() const;

  int m_nBlockCount;
  int m_nDirection = 1;
  int m_nPosition;
  int m_nGap = 1;
  int m_nInterval = 100;
  Mode m_nMode = kModeMoving;
  int m_nRangeLow = 0;
  int m_nRangeHigh = 100;
  Style m_nStyle = kStyleBounce;
  Kind m_nKind = kKindBlock;
  int m_nSubSteps = 5;
  int m_nBarLength;
  QTimer m_timer;
};
