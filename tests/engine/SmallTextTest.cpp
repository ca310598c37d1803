// The sixteen-byte owned text: every length round-trips through assignment, copy and move, zero-terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/SmallText.h"

namespace {

TEST(SmallText, EveryTextComesBackAsItWasThroughAssignCopyAndMove) {
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "f0000123",
                                          std::string(14, 'n'),
                                          std::string(15, 'x'),
                                          std::string(16, 'y'),
                                          std::string("with\0zero", 9),
                                          "名字.txt",
                                          std::string(300, 'z')};
  for (const std::string& text : texts) {
    for (const std::string& before : texts) {
      SCOPED_TRACE("'" + before + "' then '" + text + "'");
      CSmallText value(before);
      value.Assign(text);
      EXPECT_EQ(value.View(), text);
      EXPECT_EQ(value.Size(), text.size());
      EXPECT_EQ(value.Empty(), text.empty());
      // The bytes end in a zero, for calls that take a C string.
      EXPECT_EQ(std::memcmp(value.c_str(), text.c_str(), text.size() + 1), 0);
      CSmallText copy(value);
      EXPECT_EQ(copy.View(), text);
      CSmallText assigned(before);
      assigned = copy;
      EXPECT_EQ(assigned.View(), text);
      CSmallText moved(std::move(copy));
      EXPECT_EQ(moved.View(), text);
      CSmallText target(before);
      target = std::move(moved);
      EXPECT_EQ(target.View(), text);
      // A text assigned from its own view stays whole.
      target.Assign(target.View());
      EXPECT_EQ(target.View(), text);
      EXPECT_EQ(target.c_str()[text.size()], '\0');
    }
  }
}

TEST(SmallText, TakesTheSpaceOfTwoPointers) { EXPECT_EQ(sizeof(CSmallText), 2 * sizeof(void*)); }

}  // namespace
