// Smart marking by last-write time and marking by file type, in the engine's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/SmartMarking.h"
#include "tests/results/ResultsFixture.h"

namespace {

std::vector<int> MarksOf(const CDupGroup& group) {
  std::vector<int> marks;
  for (const CDupFileInfo& file : group.GetFiles()) marks.push_back(file.GetMark());
  return marks;
}

TEST(SmartMarkingTest, KeepsTheNewestOrOldestAndEveryFileOfTheSameTime) {
  struct Case {
    std::vector<int64_t> times;
    bool keepOldest;
    std::vector<int> marks;
    bool tie;
  };
  // Each case starts with every file marked. Keeping the newest of {1, 3, 2} unmarks only the 3,
  // giving {1, 0, 1}; when several files share the winning time, as the two 10s in {10, 10, 5},
  // each is unmarked and tie is set. A single file is unmarked with no tie.
  const std::vector<Case> cases = {
      {{10, 10, 5}, false, {0, 0, 1}, true},  {{5, 10, 10}, true, {0, 1, 1}, false},
      {{5, 10, 10}, false, {1, 0, 0}, true},  {{1, 3, 2}, false, {1, 0, 1}, false},
      {{1, 3, 2}, true, {0, 1, 1}, false},    {{7, 7, 7}, false, {0, 0, 0}, true},
      {{4}, false, {0}, false},               {{9, 2, 2, 9}, true, {1, 0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    CDupList list;
    std::vector<CDupFileInfo> files;
    for (size_t i = 0; i < c.times.size(); ++i) files.push_back(MakeFile(std::to_string(i) + ".f", "/d", 10, c.times[i]));
    CDupGroup& group = AddGroup(list, files);
    for (CDupFileInfo& file : group.GetFiles()) file.SetMark(1);
    bool tie = false;
    if (c.keepOldest)
      SmartMarkAllGroupsKeepOldest(list, tie);
    else
      SmartMarkAllGroups(list, tie, false);
    // &c - cases.data() is the index of the failing case.
    EXPECT_EQ(MarksOf(group), c.marks) << "case " << &c - cases.data();
    EXPECT_EQ(tie, c.tie) << "case " << &c - cases.data();
  }
}

TEST(SmartMarkingTest, MarkingByTypeIgnoresLetterCaseAndKeepsOtherMarks) {
  CDupList list;
  CDupGroup& first = AddGroup(list, {MakeFile("a.TXT", "/a", 1), MakeFile("a.doc", "/b", 1)});
  CDupGroup& second = AddGroup(list, {MakeFile("b.txt", "/a", 2), MakeFile("b.txt.bak", "/b", 2), MakeFile("txt", "/c", 2)});
  second.GetFiles()[2].SetMark(1);
  // ".Txt" matches a.TXT and b.txt but neither b.txt.bak nor the name txt; the count is 2 and the
  // mark set on txt beforehand stays.
  EXPECT_EQ(MarkFilesByExtension(list, ".Txt"), 2u);
  EXPECT_EQ(MarksOf(first), (std::vector<int>{1, 0}));
  EXPECT_EQ(MarksOf(second), (std::vector<int>{1, 0, 1}));
}

}  // namespace
