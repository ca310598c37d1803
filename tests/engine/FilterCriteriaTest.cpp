// The filter of found files: mask parsing, test order, size classes and date classes.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/DateClass.h"
#include "engine/FilterCriteria.h"
#include "engine/SizeClass.h"
#include "platform/FileAttributes.h"

namespace {

using Verdict = CFilterCriteria::EVerdict;

// A file as the filter sees it. By default it is a 10-byte ordinary file named file.dat, with its
// write, access and creation times all equal.
struct Entry {
  std::string name = "file.dat";
  int64_t size = 10;
  uint32_t attributes = FILE_ATTRIBUTE_NORMAL;
  int64_t written = 1'000'000;
  int64_t accessed = 1'000'000;
  int64_t created = 1'000'000;
};

// Builds the stat record that Judge takes, while the creation time is passed on its own. st_ctim
// is set 77 seconds later, so a filter that used the change time for creation would fail the
// creation cases.
struct stat StatOf(const Entry& e) {
  struct stat st {};
  st.st_size = e.size;
  st.st_mtim.tv_sec = e.written;
  st.st_atim.tv_sec = e.accessed;
  st.st_ctim.tv_sec = e.created + 77;  // the change time is not the creation time handed in
  return st;
}

Verdict Judge(const CFilterCriteria& filter, const Entry& e) {
  return filter.Judge(e.name, StatOf(e), e.created, e.attributes);
}

// Prepare parses the masks. The EXPECT records a failure in the calling test when the list gives
// no usable mask.
CFilterCriteria Prepared(const std::string& masks) {
  CFilterCriteria filter;
  filter.SearchMask = masks;
  EXPECT_TRUE(filter.Prepare());
  return filter;
}

TEST(FilterCriteria, DefaultsOfANewProject) {
  // The construction time is read between two clock readings, so the test holds however long
  // construction takes. Both ends of the date range start at that time.
  const int64_t before = std::time(nullptr);
  const CFilterCriteria filter;
  const int64_t after = std::time(nullptr);
  EXPECT_EQ(filter.SearchMask, "*.*");
  EXPECT_EQ(filter.MasksCaseSensitive, 0);
  EXPECT_EQ(filter.SearchSystemFolders, 0);
  EXPECT_EQ(filter.SearchHiddenFilesFolders, 0);
  EXPECT_EQ(filter.SearchSubFolders, 1);
  EXPECT_EQ(filter.SkipZeroLengthFiles, 1);
  EXPECT_EQ(filter.SizeMatchType, 0);
  EXPECT_EQ(filter.DateMatchType, 0);
  EXPECT_EQ(filter.FromTime, filter.ToTime);
  EXPECT_GE(filter.ToTime, before);  // the time the project was made, however long that took
  EXPECT_LE(filter.ToTime, after);
  // Before Prepare or ParseMasks, no masks are parsed, even though the default list is "*.*".
  EXPECT_TRUE(filter.Masks().empty());
}

TEST(FilterCriteria, MaskListSplitsTrimsAndPutsExclusionsFirst) {
  struct Case {
    const char* list;
    std::vector<std::string> masks;
    std::vector<uint32_t> exclusion;
  };
  // The cases show the parsing rules. ";", "," and line breaks separate masks, empty items are
  // dropped, outer blanks are trimmed and inner ones kept. A leading "~" marks an exclusion, with
  // blanks after it trimmed. Exclusions move before inclusions in reverse list order, so "~a;~b;c"
  // gives b, a, c. A lone "~" is an empty exclusion.
  const Case cases[] = {
      {"*.jpg ; *.png,,~thumb*", {"thumb*", "*.jpg", "*.png"}, {1, 0, 0}},
      {"*.jpg;*.png,~thumb*", {"thumb*", "*.jpg", "*.png"}, {1, 0, 0}},  // same without blanks
      {"my file*.doc ;  two  words.txt", {"my file*.doc", "two  words.txt"}, {0, 0}},
      {"~a;~b;c", {"b", "a", "c"}, {1, 1, 0}},
      {"~ tmp*", {"tmp*"}, {1}},
      {"~", {""}, {1}},
      {"*.a\n*.b\r\n*.c", {"*.a", "*.b", "*.c"}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    CFilterCriteria filter;
    filter.SearchMask = c.list;
    EXPECT_TRUE(filter.ParseMasks()) << c.list;
    EXPECT_EQ(filter.Masks(), c.masks) << c.list;
    EXPECT_EQ(filter.ExclusionFlags(), c.exclusion) << c.list;
  }
  // A list that gives no mask at all makes Prepare fail.
  for (const char* empty : {"", ",;,", "  ;  "}) {
    CFilterCriteria filter;
    filter.SearchMask = empty;
    EXPECT_FALSE(filter.Prepare()) << '"' << empty << '"';
  }
}

TEST(FilterCriteria, MasksDecideByTheFirstMatch) {
  struct Case {
    const char* masks;
    const char* name;
    int32_t caseSensitive;
    bool accepted;
  };
  // The first matching mask decides. A matching exclusion rejects, a matching inclusion accepts,
  // and no match rejects. "*.*" matches a name without a dot. A blank in a mask must match a blank
  // in the name, and "?" matches one character.
  const Case cases[] = {
      {"*.jpg ; *.png,,~thumb*", "thumbs.jpg", 0, false},
      {"*.jpg ; *.png,,~thumb*", "a.jpg", 0, true},
      {"*.jpg ; *.png,,~thumb*", "a.gif", 0, false},
      {"~*.tmp", "a.tmp", 0, false},
      {"~*.tmp", "a.txt", 0, false},  // no inclusion mask: nothing passes
      {"*.*", "Makefile", 0, true},
      {"*", "Makefile", 0, true},
      {"*.JPG", "photo.jpg", 0, true},
      {"*.JPG", "photo.jpg", 1, false},
      {"Photo.JPG", "photo.jpg", 0, true},
      {"Photo.JPG", "photo.jpg", 1, false},
      {"my file*.doc", "my file1.doc", 0, true},
      {"my file*.doc", "myfile1.doc", 0, false},
      {"~my file*;*", "my file.txt", 0, false},
      {"~my file*;*", "myfile.txt", 0, true},
      {"a?c*", "abcdef", 0, true},
  };
  for (const Case& c : cases) {
    CFilterCriteria filter = Prepared(c.masks);
    // Case sensitivity is set after Prepare yet still takes effect, so it is read when judging,
    // not when preparing.
    filter.MasksCaseSensitive = c.caseSensitive;
    Entry e;
    e.name = c.name;
    EXPECT_EQ(Judge(filter, e) == Verdict::Accepted, c.accepted) << c.masks << " / " << c.name;
  }
}

TEST(FilterCriteria, TestsRunInOrderAndTheFirstFailureDecides) {
  CFilterCriteria filter = Prepared("*.keep");
  filter.DateMatchType = DATE_CLASS_WRITTEN;
  filter.FromTime = 100;
  filter.ToTime = 200;
  filter.SizeMatchType = SIZE_CLASS_AT_LEAST;
  filter.FileSizeKb = 1;

  Entry e;  // fails every test
  e.size = 0;
  e.attributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
  e.name = "x.drop";
  e.written = 50;
  // Each step repairs the test that failed last and exposes the next one. The order is no name,
  // zero length, system, hidden, masks, date and size, and then the file is accepted. This shows
  // the order in which Judge runs its tests.
  const std::vector<std::pair<std::function<void()>, Verdict>> steps = {
      {[&] { e.name.clear(); }, Verdict::NoName},
      {[&] { e.name = "x.drop"; }, Verdict::ZeroLength},
      {[&] { e.size = 10; }, Verdict::System},
      {[&] { e.attributes = FILE_ATTRIBUTE_HIDDEN; }, Verdict::Hidden},
      {[&] { e.attributes = FILE_ATTRIBUTE_READONLY; }, Verdict::Masks},
      {[&] { e.name = "x.keep"; }, Verdict::Date},
      {[&] { e.written = 150; }, Verdict::Size},
      {[&] { e.size = 1024; }, Verdict::Accepted},
  };
  for (const auto& [change, expected] : steps) {
    change();
    EXPECT_EQ(Judge(filter, e), expected) << static_cast<int>(expected);
  }
  // With zero-length skipping off and any size allowed, a 0-byte file passes. With system and
  // hidden searching on, a file with both attributes passes TestFile as well.
  filter.SkipZeroLengthFiles = 0;
  filter.SizeMatchType = SIZE_CLASS_ANY;
  e.size = 0;
  EXPECT_EQ(Judge(filter, e), Verdict::Accepted);
  e.attributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN;
  filter.SearchSystemFolders = 1;
  filter.SearchHiddenFilesFolders = 1;
  EXPECT_TRUE(filter.TestFile(e.name, StatOf(e), e.created, e.attributes));
}

TEST(FilterCriteria, SizeClassesFollowTheirLabels) {
  constexpr int64_t KB = 1024;
  constexpr int64_t MB = 1024 * KB;
  struct Case {
    uint16_t sizeClass;
    int64_t bytes;
    int32_t limitKb;
    bool accepted;
  };
  // Sizes are compared in whole KiB, rounded down. AT_MOST 10 accepts up to 11×1024−1 bytes, and
  // AT_LEAST 10 starts at 10240 bytes. Small is below 100 KiB, medium runs from 100 KiB to below 1
  // MiB, and large starts at 1 MiB. Class 9 is not a known class.
  const Case cases[] = {
      {SIZE_CLASS_SMALL, 100 * KB - 1, 0, true},  // "small (less than 100KB)"
      {SIZE_CLASS_SMALL, 100 * KB, 0, false},
      {SIZE_CLASS_SMALL, 50 * MB, 0, false},
      {SIZE_CLASS_MEDIUM, 100 * KB, 0, true},  // "medium (less than 1MB)"
      {SIZE_CLASS_MEDIUM, MB - 1, 0, true},
      {SIZE_CLASS_MEDIUM, MB, 0, false},
      {SIZE_CLASS_MEDIUM, 500 * MB, 0, false},
      {SIZE_CLASS_LARGE, MB - 1, 0, false},  // "large (more than 1MB)"
      {SIZE_CLASS_LARGE, MB, 0, true},
      {SIZE_CLASS_LARGE, 2 * MB, 0, true},
      {SIZE_CLASS_AT_LEAST, 1, 0, true},
      {SIZE_CLASS_AT_LEAST, 10 * KB - 1, 10, false},
      {SIZE_CLASS_AT_LEAST, 10 * KB, 10, true},
      {SIZE_CLASS_AT_MOST, 11 * KB - 1, 10, true},  // 10.99 KB counts as 10 KB
      {SIZE_CLASS_AT_MOST, 11 * KB, 10, false},
      {SIZE_CLASS_AT_MOST, 1023, 0, true},  // 1,023 bytes are 0 KB
      {SIZE_CLASS_AT_MOST, 1024, 0, false},
      {9, 5 * MB, 0, true},  // an unknown class accepts every size
  };
  for (const Case& c : cases) {
    CFilterCriteria filter = Prepared("*");
    filter.SizeMatchType = c.sizeClass;
    filter.FileSizeKb = c.limitKb;
    Entry e;
    e.size = c.bytes;
    EXPECT_EQ(Judge(filter, e) == Verdict::Accepted, c.accepted)
        << "class " << c.sizeClass << " bytes " << c.bytes << " limit " << c.limitKb;
  }
}

TEST(FilterCriteria, RelativeDateClassesEndAtThePreparationTime) {
  const int64_t now = 1'700'000'000;
  for (const auto& [dateClass, days] : {std::pair{DATE_CLASS_LAST_WEEK, 7}, std::pair{DATE_CLASS_LAST_MONTH, 30},
                                        std::pair{DATE_CLASS_LAST_YEAR, 365}}) {
    CFilterCriteria filter = Prepared("*");
    filter.DateMatchType = dateClass;
    // Prepare(now) sets ToTime to now and FromTime that many days back. For the last week that is
    // 1,700,000,000 − 7×kSecondsPerDay.
    ASSERT_TRUE(filter.Prepare(now));
    EXPECT_EQ(filter.ToTime, now);
    EXPECT_EQ(filter.FromTime, now - days * kSecondsPerDay);
    Entry e;
    // Both ends are inclusive. The first second of the range and now itself are accepted, while
    // one second beyond either end is rejected.
    const std::pair<int64_t, bool> times[] = {{now - days * kSecondsPerDay, true},
                                              {now - days * kSecondsPerDay - 1, false},
                                              {now, true},
                                              {now + 1, false}};
    for (const auto& [written, accepted] : times) {
      e.written = written;
      EXPECT_EQ(Judge(filter, e) == Verdict::Accepted, accepted) << "class " << dateClass << " at " << written;
    }
  }
}

TEST(FilterCriteria, StoredRangeClassesTestTheirOwnTimeAndKeepTheRange) {
  struct Case {
    uint16_t dateClass;
    int64_t written, accessed, created;
    bool accepted;
  };
  // Each known class tests only its own time, so the other two times are set outside 1000..2000 to
  // show they are ignored. Each bound is inclusive: 1000 and 2000 pass, 999 and 2001 fail. Class
  // 42 falls back to the write time.
  const Case cases[] = {
      {DATE_CLASS_WRITTEN, 1000, 9999, 9999, true},
      {DATE_CLASS_WRITTEN, 2001, 1500, 1500, false},
      {DATE_CLASS_CREATED, 9999, 9999, 2000, true},
      {DATE_CLASS_CREATED, 1500, 1500, 999, false},
      {DATE_CLASS_ACCESSED, 9999, 1500, 9999, true},
      {DATE_CLASS_ACCESSED, 1500, 2001, 1500, false},
      {42, 1500, 9999, 9999, true},  // an unknown class tests the last write
      {42, 9999, 1500, 1500, false},
  };
  for (const Case& c : cases) {
    CFilterCriteria filter = Prepared("*");
    filter.DateMatchType = c.dateClass;
    filter.FromTime = 1000;
    filter.ToTime = 2000;
    // For these classes Prepare keeps the stored range and does not replace it with a relative
    // one.
    ASSERT_TRUE(filter.Prepare(1'700'000'000));
    EXPECT_EQ(filter.FromTime, 1000);
    EXPECT_EQ(filter.ToTime, 2000);
    Entry e;
    e.written = c.written;
    e.accessed = c.accessed;
    e.created = c.created;
    EXPECT_EQ(Judge(filter, e) == Verdict::Accepted, c.accepted) << "class " << c.dateClass;
  }
}

// Both copy assignment and copy construction carry the parsed masks. The copies judge correctly
// without a new Prepare.
TEST(FilterCriteria, ACopyKeepsThePreparedMasks) {
  const CFilterCriteria original = Prepared("~b*;*.txt");
  CFilterCriteria copy;
  copy = original;
  const CFilterCriteria constructed(original);
  for (const CFilterCriteria* filter : {static_cast<const CFilterCriteria*>(&copy), &constructed}) {
    EXPECT_EQ(filter->Masks(), original.Masks());
    EXPECT_TRUE(filter->MasksAccept("a.txt"));
    EXPECT_FALSE(filter->MasksAccept("b.txt"));
  }
}

}  // namespace
