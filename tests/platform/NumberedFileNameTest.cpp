// The free-name candidates that moves and default print files take when a name is taken.
#include <gtest/gtest.h>

#include "platform/NumberedFileName.h"

TEST(NumberedFileNameTest, FreeNameCandidates) {
  const struct {
    const char* name;
    int n;
    const char* expected;
  } cases[] = {
      {"a.txt", 1, "a.txt"},     {"a.txt", 2, "a (2).txt"},     {"a.b.c", 3, "a.b (3).c"},
      {"noext", 2, "noext (2)"}, {".bashrc", 2, ".bashrc (2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedFileName(c.name, c.n), c.expected) << c.name;
}
