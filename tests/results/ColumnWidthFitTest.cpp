// Widths of report columns sized to their texts: the columns that matter least give way first.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "results/ColumnWidthFit.h"

namespace {

// A name, hash, owner, modified and folder column: content, least width, rank.
const std::vector<ColumnWidthNeed> kColumns = {{300, 100, 2}, {200, 40, 0}, {80, 40, 0}, {120, 100, 1}, {300, 200, 2}};

struct FitCase {
  const char* what;
  int room;
  bool lastRankYields;
  std::vector<int> expected;
};

TEST(ColumnWidthFitTest, ColumnsGiveWayRankByRankInProportionToWhatEachCanGive) {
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
  EXPECT_EQ(FitColumnWidths(needs, 250, true), (std::vector<int>{30, 120, 100}));
}

}  // namespace
