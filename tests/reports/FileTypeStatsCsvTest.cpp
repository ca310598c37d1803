// The file-type statistics CSV: rows by the show-all choice, the share cell, blank paths and failures.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cmath>
#include <csignal>

#include "engine/AppException.h"
#include "reports/FileTypeStatsCsv.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestNames.h"

namespace {

class FileTypeStatsCsvTest : public ::testing::Test {
 protected:
  // The .qqz files total 300 + 100 = 400 bytes, and the duplicate adds 100 of them, giving the
  // 25.00% share checked below. .zzq has no duplicates. The zero-byte name gives an extension
  // holding a comma and a quote, which forces CSV quoting, and its row has no bytes at all.
  void SetUp() override {
    ResetReportEnvironment();
    stats.AddFile("a.qqz", 300);
    stats.AddFile("b.qqz", 100);
    stats.AddDuplicate(".qqz", 100, 1);
    stats.AddFile("x.zzq", 50);
    stats.AddFile("e.,\"q", 0);
  }
  // A missing file reads as "", and a failed parse gives no records. Either way the callers' size
  // assertions fail instead of indexing past the end.
  std::vector<std::vector<std::string>> Export(bool onlyWithDuplicates) {
    CFileTypeStatsCsv writer(stats);
    writer.ExportFileTypeStatsCsv(dir / "t.csv", onlyWithDuplicates);
    const std::string text = ReadBytes(dir / "t.csv").value_or("");
    EXPECT_TRUE(AllLinesEndInCrLf(text));
    return ReadCsv(text).value_or(std::vector<std::vector<std::string>>{});
  }
  CFileTypeStats stats;
  TempDir dir;
};

TEST_F(FileTypeStatsCsvTest, EveryExtensionIsWrittenWhenAllAreShown) {
  const auto records = Export(false);
  // One header plus one row per extension: ".,\"q", ".qqz" and ".zzq".
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"文件类型", "扩展名", "文件", "文件大小", "重复", "重复大小", "重复 %"}));
  std::vector<std::string> extensions;
  for (size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), 7u);
    extensions.push_back(records[i][1]);
  }
  // The extension column is compared after CSV parsing, so the quoted comma and quote come back as
  // they were.
  EXPECT_EQ(extensions, (std::vector<std::string>{".,\"q", ".qqz", ".zzq"}));
  EXPECT_EQ(records[2][2], "2");
  EXPECT_EQ(records[2][4], "1");
  // Worked example: 100 duplicate bytes out of 400 .qqz bytes is 25.00%.
  EXPECT_EQ(records[2][6], "25.00%");
  EXPECT_EQ(records[3][4], "0");
  EXPECT_EQ(records[3][6], "0.00%");
  EXPECT_EQ(records[1][6], "0.00%");  // only empty files: no bytes, no share
}

TEST_F(FileTypeStatsCsvTest, ExtensionsWithoutDuplicatesAreLeftOutWhenOnlyDuplicatesAreShown) {
  const auto records = Export(true);
  // With onlyWithDuplicates only .qqz has a duplicate, so the result is the header plus that one
  // row.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1][1], ".qqz");
}

TEST_F(FileTypeStatsCsvTest, AnEmptyStoreGivesTheHeaderOnly) {
  stats.Clear();
  // With the store cleared, the header row is still written.
  EXPECT_EQ(Export(false).size(), 1u);
}

TEST_F(FileTypeStatsCsvTest, APathOfBlanksWritesNothingAndRaisesNothing) {
  CFileTypeStatsCsv writer(stats);
  // An all-blank path is neither an error nor a file: no exception is raised and the folder stays
  // empty.
  EXPECT_NO_THROW(writer.ExportFileTypeStatsCsv("   ", false));
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST_F(FileTypeStatsCsvTest, BlanksAroundThePathAreTrimmed) {
  CFileTypeStatsCsv writer(stats);
  writer.ExportFileTypeStatsCsv("  " + (dir / "t.csv") + " ", false);
  // GetTargetPath holds the path with its surrounding blanks removed, and that is where the file
  // is written.
  EXPECT_EQ(writer.GetTargetPath(), dir / "t.csv");
  EXPECT_TRUE(ReadBytes(dir / "t.csv").has_value());
}

TEST_F(FileTypeStatsCsvTest, AFileThatCannotBeWrittenRaisesTheErrorAndKeepsTheEarlierFile) {
  CFileTypeStatsCsv writer(stats);
  try {
    writer.ExportFileTypeStatsCsv(dir / "missing/t.csv", false);
    FAIL() << "no exception";
  } catch (const CAppException& error) {
    // The error text names the target path, and the exception carries a code.
    EXPECT_NE(error.Text().find(dir / "missing/t.csv"), std::string::npos);
    EXPECT_TRUE(error.HasCode());
  }

  // The file size limit makes every write past 10 bytes fail (EFBIG), as a full disk would.
  const std::string earlier = dir.WriteFile("t.csv", "earlier");
  // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit tiny = old;
  tiny.rlim_cur = 10;
  // Only the soft limit is lowered, to 10 bytes, so the hard limit stays and the restore at the
  // end can raise it back.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  bool thrown = false;
  try {
    writer.ExportFileTypeStatsCsv(earlier, false);
  } catch (const CAppException&) {
    thrown = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(thrown);
  // The seven-byte "earlier" is below the limit; the failed export must leave it unchanged.
  EXPECT_EQ(ReadBytes(earlier), "earlier");
}

struct ShareCase {
  double percent;
  const char* text;
};

class ShareFormatTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareFormatTest, ShareHasTwoDecimalsAndAPercentSign) {
  EXPECT_EQ(CFileTypeStatsCsv::FormatShare(GetParam().percent), GetParam().text);
}

// 33.333333 is cut to two decimals as 33.33, and NaN is shown as 0.00%, the same cell as a share
// with no bytes.
INSTANTIATE_TEST_SUITE_P(Cases, ShareFormatTest,
                         ::testing::Values(ShareCase{12.5, "12.50%"}, ShareCase{0.0, "0.00%"},
                                           ShareCase{100.0, "100.00%"}, ShareCase{33.333333, "33.33%"},
                                           ShareCase{std::nan(""), "0.00%"}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) {
                           // The texts hold '.' and '%', which a gtest parameter name may not
                           // contain, so the name is built from the index and the text.
                           return IndexedTestName(info.index, info.param.text);
                         });

}  // namespace
