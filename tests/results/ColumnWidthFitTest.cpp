// Widths of report columns sized to their texts: the columns that matter least give way first.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "results/ColumnWidthFit.h"

namespace {

// A name, hash, owner, modified and folder column: content, least width, rank.
const std::vector<ColumnWidthNeed> kColumns = {{300, 100, 2}, {200, 40, 0}, {80, 40, 0}, {120, 100, 1}, {300, 200, 2}};

// One row of the fit table. room is the total width to share, and lastRankYields says whether the
// highest rank may shrink at all.
struct FitCase {
  const char* what;
  int room;
  bool lastRankYields;
  std::vector<int> expected;
};

TEST(ColumnWidthFitTest, ColumnsGiveWayRankByRankInProportionToWhatEachCanGive) {
  // The contents add to 1000. At 900, rank 0 gives the missing 100: the hash can give 160 and the
  // owner 40, so they give 80 and 20. At 780, rank 0 gives all 200 and the modified column the
  // other 20. At 600, rank 2 gives the last 180, split 2:1 as the name and folder can give 200 and
  // 100. No width goes under its least, so at 100 the sum stays 480.
  const FitCase cases[] = {
      {"room for every text", 1200, true, {300, 200, 80, 120, 300}},
      {"exactly the room the texts need", 1000, true, {300, 200, 80, 120, 300}},
      {"the hash and owner give way first, each by its share", 900, true, {300, 120, 60, 120, 300}},
      {"then the modified column", 780, true, {300, 40, 40, 100, 300}},
      {"the name and folder last, when they may", 600, true, {180, 40, 40, 100, 240}},
      {"or never, when they may not", 600, false, {300, 40, 40, 100, 300}},
      {"no room: every column at its least width", 100, true, {100, 40, 40, 100, 200}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> widths = FitColumnWidths(kColumns, c.room, c.lastRankYields);
    EXPECT_EQ(widths, c.expected);
  }
}

TEST(ColumnWidthFitTest, RoundedSharesStillFillTheRoomExactly) {
  // Three like columns share each shortfall in thirds that seldom divide evenly. The fourth column
  // is already at its least width and cannot give. Rooms from 53 (every least width) to 353 (every
  // content) check that the rounding remainder is still placed so the sum equals the room.
  const std::vector<ColumnWidthNeed> three = {{101, 1, 0}, {101, 1, 0}, {101, 1, 0}, {50, 50, 1}};
  for (int room = 53; room <= 353; room += 7) {
    SCOPED_TRACE(room);
    const std::vector<int> widths = FitColumnWidths(three, room, false);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), room);
    for (size_t i = 0; i < three.size(); ++i) {
      EXPECT_LE(widths[i], three[i].content);
      EXPECT_GE(widths[i], three[i].least);
    }
  }
}

TEST(ColumnWidthFitTest, AColumnWhoseTextIsNarrowerThanItsLeastWidthKeepsItsText) {
  const std::vector<ColumnWidthNeed> needs = {{30, 65, 0}, {200, 40, 0}, {100, 100, 2}};
  // The first text, 30, is under its least width of 65, yet it stays at 30 and gives nothing. The
  // 80 short of 330 comes from the second column alone.
  EXPECT_EQ(FitColumnWidths(needs, 250, true), (std::vector<int>{30, 120, 100}));
}

// A name, size, modified, hash, owner and folder column: reference, how it gives way, made width, caption.
std::vector<ColumnShare> SharedColumns(int held) {
  // held -1 marks no column; otherwise only that column's held flag is set.
  std::vector<ColumnShare> columns = {
      {300, EColumnGiving::ToMadeWidth, 100, 50, false}, {60, EColumnGiving::Never, 65, 50, false},
      {130, EColumnGiving::Never, 100, 60, false},       {300, EColumnGiving::ToCaption, 65, 55, false},
      {60, EColumnGiving::ToCaption, 70, 50, false},     {400, EColumnGiving::ToMadeWidth, 200, 60, false}};
  if (held >= 0) columns[static_cast<size_t>(held)].held = true;
  return columns;
}

struct ShareCase {
  const char* what;
  int room;
  bool fillRoom;
  int held;  // the column the user sized last, or -1
  std::vector<int> expected;
};

TEST(ColumnWidthFitTest, SharedRoomTakesTheWidthsFromTheHashAndOwnerFirstAndFromSizesAndTimesLast) {
  // The references add to 1250, so at 1500 each grows by 1.2. At 1100 the hash and owner can give
  // 245 and 10 down to their captions, and give 145 and 5. At 900 both sit at their captions, and
  // the name and folder split the next 95 about evenly. At 450 the name and folder go below their
  // made widths, in proportion to the 50 and 140 they have above their captions.
  const ShareCase cases[] = {
      {"more room: every column grows by its share", 1500, true, -1, {360, 72, 156, 360, 72, 480}},
      {"the room of the references", 1250, true, -1, {300, 60, 130, 300, 60, 400}},
      {"the hash and owner give way first", 1100, true, -1, {300, 60, 130, 155, 55, 400}},
      {"then the name and folder, to the widths they are made with", 900, true, -1, {252, 60, 130, 55, 50, 353}},
      {"down to those widths", 600, true, -1, {102, 60, 130, 55, 50, 203}},
      {"then the name and folder to their captions", 450, true, -1, {61, 60, 130, 55, 50, 94}},
      {"then the hash and owner below theirs", 350, true, -1, {50, 60, 130, 25, 25, 60}},
      {"no room for every column's least width: shared out", 200, true, -1, {29, 36, 77, 18, 18, 36}},
      {"not filling the view: only the hash and owner give way", 900, false, -1, {300, 60, 130, 55, 50, 400}},
      {"not filling the view: no column grows", 1500, false, -1, {300, 60, 130, 300, 60, 400}},
      {"a name the user widened waits for the folder", 900, true, 0, {300, 60, 130, 55, 50, 305}},
      {"a name the user widened keeps its width as the others grow", 1500, true, 0, {300, 75, 165, 378, 76, 506}},
      {"a folder the user widened gives way after every other column that can",
       500,
       true,
       5,
       {50, 60, 130, 18, 18, 224}},
      {"a size the user widened gives way only after every name and folder", 350, true, 1, {50, 60, 130, 25, 25, 60}},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> widths = ShareColumnWidths(SharedColumns(c.held), c.room, 18, c.fillRoom);
    EXPECT_EQ(widths, c.expected);
  }
}

TEST(ColumnWidthFitTest, TheSameRoomAlwaysGivesTheSameWidthsAndFillsItExactly) {
  // From the least widths of all columns (the hash and owner at 18 pixels) to more than the references need.
  for (int room = 336; room <= 2000; room += 37) {
    SCOPED_TRACE(room);
    const std::vector<int> widths = ShareColumnWidths(SharedColumns(-1), room, 18, true);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), room);
    // A second call on a fresh copy of the columns must match exactly, so the result depends on
    // nothing but its inputs.
    EXPECT_EQ(ShareColumnWidths(SharedColumns(-1), room, 18, true), widths);
    // The size and the time read whole in every room where another column can give.
    EXPECT_GE(widths[1], 60);
    EXPECT_GE(widths[2], 130);
  }
}

}  // namespace
