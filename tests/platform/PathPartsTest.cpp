/*
 * Checks how CPathParts splits a path into folder, file name, extension, server and share, with
 * the drive expected empty in every case. One parameterised test runs a table of paths, naming
 * each case by its index and path. Separate tests cover an empty path, a folder name of 300
 * characters, and splitting a second path into the same object.
 */
#include <gtest/gtest.h>

#include "platform/PathParts.h"
#include "tests/support/TestNames.h"

namespace {

// One row of the table: the path, then the folder, name, extension, server and share it must split
// into.
struct SplitCase {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
  const char* server;
  const char* share;
};

class PathPartsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PathPartsSplit, GivesEachPart) {
  const SplitCase& c = GetParam();
  CPathParts parts(c.path);
  EXPECT_EQ(parts.GetDrive(), "");
  EXPECT_EQ(parts.GetDir(), c.dir);
  EXPECT_EQ(parts.GetFileName(), c.name);
  EXPECT_EQ(parts.GetExt(), c.ext);
  EXPECT_EQ(parts.GetServer(), c.server);
  EXPECT_EQ(parts.GetShare(), c.share);
}

// Worked rows: only the last dot starts the extension, so "b.tar.gz" gives "b.tar" and ".gz". A
// leading dot, as in ".bashrc", is all extension and no name. A dot in a folder name is no
// extension. A "//srv/shr" prefix becomes server and share, and the rest is the folder. A bare
// "//srv" is read as a name.
INSTANTIATE_TEST_SUITE_P(
    Table, PathPartsSplit,
    ::testing::Values(SplitCase{"/data/report.final.xml", "/data/", "report.final", ".xml", "", ""},
                      SplitCase{"/a/b.tar.gz", "/a/", "b.tar", ".gz", "", ""},
                      SplitCase{"report", "", "report", "", "", ""},
                      SplitCase{"/x/.bashrc", "/x/", "", ".bashrc", "", ""},
                      SplitCase{"/a.b/report", "/a.b/", "report", "", "", ""},
                      SplitCase{"/folder/", "/folder/", "", "", "", ""},
                      SplitCase{"//srv/shr/a/b.txt", "/a/", "b", ".txt", "srv", "shr"},
                      SplitCase{"//srv/shr/b.txt", "/", "b", ".txt", "srv", "shr"},
                      SplitCase{"//srv", "", "srv", "", "", ""},
                      SplitCase{"/数据/报告.文本.csv", "/数据/", "报告.文本", ".csv", "", ""}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return IndexedTestName(info.index, info.param.path); });

// A refused Split must leave the parts of the earlier path in place.
TEST(PathParts, EmptyPathIsRefusedAndChangesNothing) {
  CPathParts parts("/keep/this.txt");
  EXPECT_FALSE(parts.Split(""));
  EXPECT_EQ(parts.GetDir(), "/keep/");
  EXPECT_EQ(parts.GetExt(), ".txt");
}

TEST(PathParts, LongPathsAreNotCut) {
  const std::string dir = "/" + std::string(300, 'd') + "/";
  CPathParts parts(dir + "name.ext");
  EXPECT_EQ(parts.GetDir(), dir);
  EXPECT_EQ(parts.GetFileName(), "name");
}

TEST(PathParts, SplitAgainReplacesParts) {
  CPathParts parts("/one/a.html");
  ASSERT_TRUE(parts.Split("/two/b.css"));
  EXPECT_EQ(parts.GetDir(), "/two/");
  EXPECT_EQ(parts.GetFileName(), "b");
  EXPECT_EQ(parts.GetExt(), ".css");
}

}  // namespace
