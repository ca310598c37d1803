// Match keys: field order by the match options, escaping of every byte a name may hold, and malformed keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DupFileInfo.h"

namespace {

// Builds match options from the four flags and leaves any other option at its default.
MatchOptions Options(bool names, bool sizes, bool lastMod, bool contents) {
  MatchOptions options;
  options.names = names;
  options.sizes = sizes;
  options.lastMod = lastMod;
  options.contents = contents;
  return options;
}

struct KeyCase {
  MatchOptions options;
  const char* key;
};

TEST(MatchKey, FieldOrderFollowsTheMatchedProperties) {
  // The expected keys follow one pattern. The size leads when sizes or contents are matched. The
  // time follows when last-modified is matched. Then come name and folder, then whichever of size
  // and time is unmatched, with device:inode last in every case. For example, names with lastMod
  // gives 1000000000|a.txt|/x|120|7:42.
  const std::vector<KeyCase> cases = {
      {Options(true, true, false, true), "120|a.txt|/x|1000000000|7:42"},
      {Options(true, false, true, false), "1000000000|a.txt|/x|120|7:42"},
      {Options(true, true, true, false), "120|1000000000|a.txt|/x|7:42"},
      {Options(true, false, false, false), "a.txt|/x|120|1000000000|7:42"},
      // Equal content needs equal size: the size leads even when sizes themselves are not matched.
      {Options(false, false, false, true), "120|a.txt|/x|1000000000|7:42"},
      {Options(false, false, true, true), "120|1000000000|a.txt|/x|7:42"},
  };
  // Each key must parse back, with the same options, to every value it was built from.
  for (const KeyCase& c : cases) {
    std::string key;
    CDupFileInfo::BuildKey(key, "a.txt", "/x", 120, 1000000000, 7, 42, c.options);
    EXPECT_EQ(key, c.key);
    CDupFileInfo record;
    ASSERT_TRUE(CDupFileInfo::ParseKey(key, record, c.options)) << key;
    EXPECT_EQ(record.GetName(), "a.txt");
    EXPECT_EQ(record.GetFolder(), "/x");
    EXPECT_EQ(record.GetSize(), 120);
    EXPECT_EQ(record.GetLastWriteTime(), 1000000000);
    EXPECT_EQ(record.GetDevice(), 7u);
    EXPECT_EQ(record.GetInode(), 42u);
  }
}

TEST(MatchKey, EveryByteOfALinuxNameSurvives) {
  // The names hold the separator, line breaks, the escape character, a name that already looks
  // like an escape, invalid UTF-8 and a tab; the folder holds the same kinds of bytes.
  const std::vector<std::string> names = {"a|b", "x\ny", "p%q", "trail\r", "%7C", "||", "\xff\xfe bad utf8",
                                          "tab\there", "中文.txt", "%"};
  const MatchOptions options;
  for (const std::string& name : names) {
    const std::string folder = "/dir|with\nodd%bytes\r";
    std::string key;
    CDupFileInfo::BuildKey(key, name, folder, 5, -3, 1, 2, options);
    // No raw line break may remain in the key, so each key fits on one text line.
    EXPECT_EQ(key.find('\n'), std::string::npos);
    EXPECT_EQ(key.find('\r'), std::string::npos);
    CDupFileInfo record;
    ASSERT_TRUE(CDupFileInfo::ParseKey(key, record, options)) << key;
    EXPECT_EQ(record.GetName(), name);
    EXPECT_EQ(record.GetFolder(), folder);
    // A negative time survives the round trip as well.
    EXPECT_EQ(record.GetLastWriteTime(), -3);
  }
}

TEST(MatchKey, EscapedNamesKeepEqualPrefixesTogether) {
  // Keys of one size form one block in text order, whatever bytes the names hold.
  const MatchOptions options = Options(false, true, false, false);
  std::vector<std::string> keys;
  const std::vector<std::string> names = {"a|b", "~", "\x01", "z\nz", "\xff"};
  for (const std::string& name : names) {
    // Five names times three sizes give 15 keys. As text the size blocks sort 10, 90, 9, since '0'
    // sorts before '|'.
    for (int64_t size : {9, 10, 90}) {
      std::string key;
      CDupFileInfo::BuildKey(key, name, "/d", size, 0, 1, 1, options);
      keys.push_back(key);
    }
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int64_t> sizes;
  // A size is recorded only when it differs from the previous key's. A size block split by other
  // keys would therefore appear twice and push the count above 3.
  for (const std::string& key : keys) {
    CDupFileInfo record;
    ASSERT_TRUE(CDupFileInfo::ParseKey(key, record, options));
    if (sizes.empty() || sizes.back() != record.GetSize()) sizes.push_back(record.GetSize());
  }
  EXPECT_EQ(sizes.size(), 3u);
}

TEST(MatchKey, TheChangeStampFollowsTheIdentityWhenItIsKnown) {
  const MatchOptions options;
  // A stamp of 0 means no stamp and adds nothing to the key. 16777215 is accepted, while 16777216
  // is refused in the malformed-key test.
  for (const uint32_t stamp : {0u, 1u, 16777215u}) {
    std::string key;
    CDupFileInfo::BuildKey(key, "a.txt", "/x", 120, 1000000000, 7, 42, options, stamp);
    std::string expected = "120|a.txt|/x|1000000000|7:42";
    if (stamp != 0) expected.append(":").append(std::to_string(stamp));
    EXPECT_EQ(key, expected);
    CDupFileInfo record;
    ASSERT_TRUE(CDupFileInfo::ParseKey(key, record, options)) << key;
    EXPECT_EQ(record.GetInode(), 42u);
    EXPECT_EQ(record.GetChangeStamp(), stamp);
  }
}

TEST(MatchKey, MalformedKeysAreRefused) {
  const MatchOptions options;
  // In order: empty, a missing field, an extra field, a non-digit size, an empty name, a broken
  // escape, a trailing escape character, an identity without its colon, an empty stamp, a zero
  // stamp, a stamp one past the limit, and two stamps.
  const std::vector<std::string> keys = {"",
                                         "120|a.txt|/x|1000000000",
                                         "120|a.txt|/x|1000000000|7:42|extra",
                                         "12x|a.txt|/x|1000000000|7:42",
                                         "120||/x|1000000000|7:42",
                                         "120|a%7.txt|/x|1000000000|7:42",
                                         "120|a%|/x|1000000000|7:42",
                                         "120|a.txt|/x|1000000000|742",
                                         "120|a.txt|/x|1000000000|7:42:",
                                         "120|a.txt|/x|1000000000|7:42:0",
                                         "120|a.txt|/x|1000000000|7:42:16777216",
                                         "120|a.txt|/x|1000000000|7:42:5:5"};
  for (const std::string& key : keys) {
    // Each record starts with known values, so a refused parse can be seen to leave it untouched.
    CDupFileInfo record("kept", "/kept", 1, 2);
    EXPECT_FALSE(CDupFileInfo::ParseKey(key, record, options)) << key;
    EXPECT_EQ(record.GetName(), "kept");
  }
}

}  // namespace
