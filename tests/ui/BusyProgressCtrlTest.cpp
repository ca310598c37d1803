// Busy progress control: block layout, bouncing steps, painting and the GUI-thread timer.
#include <gtest/gtest.h>

#include <QImage>

#include "tests/support/BusyAnimation.h"
#include "tests/support/EventPump.h"
#include "tests/support/TestNames.h"
#include "ui/BusyProgressCtrl.h"

namespace {

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

/** Steps the control `count` times, as its timer does. */
void StepTimes(CBusyProgressCtrl& ctrl, int count) {
  for (int i = 0; i < count; ++i) ctrl.Step();
}

/** The block the control lights as it paints next; -1 when it lights none. */
int LitBlock(const CBusyProgressCtrl& ctrl) {
  // Also -1 when the control has no blocks to paint.
  const auto blocks = ctrl.BlocksToPaint();
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].active) return static_cast<int>(i);
  return -1;
}

/** How many pixels of the row a bar lights as it paints next: its whole blocks and the lit part of the next. */
int LitWidth(const CBusyProgressCtrl& ctrl) {
  int width = 0;
  // An idle block adds only its partialWidth, the lit part of the block the bar is filling.
  for (const CBusyProgressCtrl::BlockPaint& block : ctrl.BlocksToPaint())
    width += block.active ? block.rect.width() : block.partialWidth;
  return width;
}

// 205 px for 10 blocks gives each a 20.5 px share less a 1 px gap, 19.5 px; edges are truncated,
// so block 0 spans x 0 to 18 and block 1 spans x 20 to 39.
TEST(BusyProgressLayout, BlocksStartAtTruncatedFractionalOffsets) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(205, 20);
  EXPECT_DOUBLE_EQ(ctrl.BlockWidth(), 19.5);
  const auto blocks = ctrl.BlocksToPaint();
  ASSERT_EQ(blocks.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const double left = 20.5 * i;
    EXPECT_EQ(blocks[i].rect.left(), static_cast<int>(left)) << i;
    EXPECT_EQ(blocks[i].rect.right() + 1, static_cast<int>(left + 19.5)) << i;
    EXPECT_EQ(blocks[i].rect.height(), 20);
    EXPECT_EQ(blocks[i].active, i == 0) << i;
  }
}

// A row too narrow (1.5 px per block) or with no height gives no blocks at all.
TEST(BusyProgressLayout, NothingToDrawWhenBlocksDoNotFit) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(15, 20);
  EXPECT_TRUE(ctrl.BlocksToPaint().empty());
  ctrl.resize(205, 0);
  EXPECT_TRUE(ctrl.BlocksToPaint().empty());
}

TEST(BusyProgressLayout, BarLightsWholeAndPartialBlocks) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(205, 20);
  ctrl.SetKind(CBusyProgressCtrl::kKindBar);
  StepTimes(ctrl, 12);
  const auto blocks = ctrl.BlocksToPaint();
  ASSERT_EQ(blocks.size(), 10u);
  EXPECT_TRUE(blocks[0].active);
  EXPECT_TRUE(blocks[1].active);
  EXPECT_FALSE(blocks[2].active);
  // Twelve steps fill 2.4 blocks: the third lights trunc(0.4 × 19.5) = trunc(7.8) = 7 px.
  EXPECT_EQ(blocks[2].partialWidth, static_cast<int>(0.4 * 19.5));
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(blocks[i].active || blocks[i].partialWidth > 0) << i;
}

struct StepCase {
  const char* label;
  int start;  ///< the position given to the constructor
  // The blocks expected lit after each step; their count is also the number of steps taken.
  std::vector<int> litBlocks;
};

class BusyProgressStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(BusyProgressStep, BouncesBetweenTheEnds) {
  const StepCase& c = GetParam();
  CBusyProgressCtrl ctrl(10, c.start);
  ctrl.resize(205, 20);
  std::vector<int> seen;
  for (size_t i = 0; i < c.litBlocks.size(); ++i) {
    ctrl.Step();
    seen.push_back(LitBlock(ctrl));
  }
  EXPECT_EQ(seen, c.litBlocks);
}

// The bounce lights each end once before turning back, with no repeat; starts outside 0 to 9 come
// into the row on the first step. TestName makes the labels gtest names, e.g. "start above the row
// comes back" becomes start_above_the_row_comes_back.
INSTANTIATE_TEST_SUITE_P(Table, BusyProgressStep,
                         ::testing::Values(StepCase{"bounce", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 8,
                                                                  7, 6, 5, 4, 3, 2, 1, 0, 1, 2}},
                                           StepCase{"start above the row comes back", 15, {9, 8, 7}},
                                           StepCase{"start below the row comes back", -5, {1, 2}}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return TestName(info.param.label); });

TEST(BusyProgressStep, ABarTurnsBackAtTheEndOfTheRow) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(205, 20);
  ctrl.SetKind(CBusyProgressCtrl::kKindBar);
  // Near the row's end the next step still grows the bar, the one after shrinks it back to this
  // width, and the third goes below it.
  StepTimes(ctrl, 48);
  const int before = LitWidth(ctrl);
  ctrl.Step();
  EXPECT_GT(LitWidth(ctrl), before);
  ctrl.Step();
  EXPECT_EQ(LitWidth(ctrl), before);
  ctrl.Step();
  EXPECT_LT(LitWidth(ctrl), before);
}

TEST(BusyProgressStep, ANewKindStartsAtTheStartOfTheRow) {
  CBusyProgressCtrl ctrl(10, 6);
  ctrl.resize(205, 20);
  ASSERT_EQ(LitBlock(ctrl), 6);
  // Changing the kind sets the position back: block 6 gives way to an empty bar, and going back to
  // blocks lights block 0.
  ctrl.SetKind(CBusyProgressCtrl::kKindBar);
  EXPECT_EQ(LitWidth(ctrl), 0);
  ctrl.Step();
  EXPECT_GT(LitWidth(ctrl), 0);
  ctrl.SetKind(CBusyProgressCtrl::kKindBlock);
  EXPECT_EQ(LitBlock(ctrl), 0);
}

TEST(BusyProgressPaint, ActiveAndIdleBlocksTakeTheirColours) {
  CBusyProgressCtrl ctrl(10, 3);
  ctrl.resize(205, 20);
  const QImage image = ctrl.grab().toImage();
  const auto blocks = ctrl.BlocksToPaint();
  EXPECT_EQ(image.pixelColor(blocks[3].rect.center()), Colour(CBusyProgressCtrl::kActiveFill));
  EXPECT_EQ(image.pixelColor(blocks[4].rect.center()), Colour(CBusyProgressCtrl::kBlockFill));
  EXPECT_EQ(image.pixelColor(blocks[4].rect.topLeft()), Colour(CBusyProgressCtrl::kBlockFrame));
  // Block 4 ends at x 100 and block 5 starts at 102, so x 101 is the 1 px gap, left in the
  // window's background colour.
  EXPECT_EQ(image.pixelColor(blocks[4].rect.right() + 1, 10), ctrl.palette().color(QPalette::Window));
}

TEST(BusyProgressPaint, PartialBlockIsLitFromTheLeft) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(205, 20);
  ctrl.SetKind(CBusyProgressCtrl::kKindBar);
  StepTimes(ctrl, 12);
  const QImage image = ctrl.grab().toImage();
  const QRect partial = ctrl.BlocksToPaint()[2].rect;
  // Block 2 spans x 41 to 59 with its left 7 px lit, so x 43 falls in the lit part and x 57 in the
  // idle part.
  EXPECT_EQ(image.pixelColor(partial.left() + 2, 10), Colour(CBusyProgressCtrl::kActiveFill));
  EXPECT_EQ(image.pixelColor(partial.right() - 2, 10), Colour(CBusyProgressCtrl::kBlockFill));
}

TEST(BusyProgressTimer, AdvancesOnTicksAndStops) {
  CBusyProgressCtrl ctrl(10, 0);
  ctrl.resize(205, 20);
  EXPECT_FALSE(IsAnimating(ctrl));
  ctrl.Start();
  // Start and Stop are each called twice to show that a repeated call changes nothing.
  ctrl.Start();
  EXPECT_TRUE(IsAnimating(ctrl));
  EXPECT_TRUE(PumpUntil([&] { return LitBlock(ctrl) >= 3; }));
  ctrl.Stop();
  EXPECT_FALSE(IsAnimating(ctrl));
  const int stopped = LitBlock(ctrl);
  PumpFor(50);
  // Fifty milliseconds of events after Stop must not move the lit block; a restart moves it again.
  EXPECT_EQ(LitBlock(ctrl), stopped);
  ctrl.Stop();
  ctrl.Start();
  EXPECT_TRUE(PumpUntil([&] { return LitBlock(ctrl) != stopped; }));
}

TEST(BusyProgressTimer, DestroyedWhileRunning) {
  auto* ctrl = new CBusyProgressCtrl(10, 0);
  ctrl->resize(205, 20);
  ctrl->Start();
  PumpUntil([&] { return LitBlock(*ctrl) > 0; });
  // Deleting the control while its timer runs, then pumping events, must not crash: the test
  // passes by reaching its end.
  delete ctrl;
  PumpFor(20);
  SUCCEED();
}

}  // namespace
