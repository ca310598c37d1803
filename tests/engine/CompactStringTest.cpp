// The owned text of one pointer: every length round-trips through assignment, copy and move.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/CompactString.h"

namespace {

TEST(CompactString, EveryTextComesBackAsItWasThroughAssignCopyAndMove) {
  // The lengths are 0, 1, 7, 8, 9, 32 and 40. One of the 8-byte texts ends in an embedded NUL,
  // which only its explicit length keeps.
  const std::vector<std::string> texts = {"",
                                          "A",
                                          "1234567",
                                          "B9A3AA78",
                                          std::string("1234567\0", 8),
                                          "123456789",
                                          std::string(32, 'f'),
                                          std::string(40, 'e')};
  for (const std::string& text : texts) {
    // Every pair is tried, so each result overwrites a value that first held every other length,
    // including a longer or an empty one.
    for (const std::string& before : texts) {
      SCOPED_TRACE("'" + before + "' then '" + text + "'");
      CCompactString value(before);
      value.Assign(text);
      EXPECT_EQ(value.View(), text);
      EXPECT_EQ(value.Empty(), text.empty());
      CCompactString copy(value);
      EXPECT_EQ(copy.View(), text);
      CCompactString assigned(before);
      assigned = copy;
      EXPECT_EQ(assigned.View(), text);
      // The moved and move-assigned values must still read back the text, whatever state the
      // source is left in.
      CCompactString moved(std::move(copy));
      EXPECT_EQ(moved.View(), text);
      CCompactString target(before);
      target = std::move(moved);
      EXPECT_EQ(target.View(), text);
      // A text assigned from its own view stays whole.
      target.Assign(target.View());
      EXPECT_EQ(target.View(), text);
    }
  }
}

}  // namespace
