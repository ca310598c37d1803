// The report and the file-type statistics CSV as files the user keeps: what their target may be, and the mode
// and owner of the file they write.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/AppException.h"
#include "engine/FileTypeStats.h"
#include "reports/CsvReportExporter.h"
#include "reports/FileTypeStatsCsv.h"
#include "reports/ReportFile.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/TempDir.h"

namespace {

/** One writer of this library, called as the program calls it. */
struct ReportWriter {
  const char* label;
  KeptFileWriter write;
};

const ReportWriter kWriters[] = {
    {"Report",
     [](const std::string& path, std::string& error) {
       CCsvReportExporter exporter;
       exporter.SetTargetPath(path);
       exporter.SetColumnMask(kAllReportColumns);
       const bool written = exporter.Run();
       error = exporter.GetErrorText();
       return written;
     }},
    {"FileTypeStats",
     [](const std::string& path, std::string& error) {
       CFileTypeStats stats;
       stats.AddFile("a.qqz", 300);
       try {
         CFileTypeStatsCsv(stats).ExportFileTypeStatsCsv(path, false);
         return true;
       } catch (const CAppException& failure) {
         error = failure.FullText();
         return false;
       }
     }},
};

void PrintTo(const ReportWriter& writer, std::ostream* out) { *out << writer.label; }

class KeptReportFileTest : public ::testing::TestWithParam<ReportWriter> {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    AddModelGroup(CDupList::GetInstance(),
                  {{"a.qqz", "/a", 100, 1000, "ABCDEF01", "u"}, {"a.qqz", "/b", 100, 1000, "", ""}});
  }
};

TEST_P(KeptReportFileTest, TargetsThatAreNotFilesAreRefusedWithoutBeingOpened) {
  ExpectNonRegularTargetsRefused(GetParam().write, "r.csv");
}

TEST_P(KeptReportFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  ExpectModesOfNewAndReplacedFiles(GetParam().write, "r.csv");
}

TEST_P(KeptReportFileTest, AFailedWriteLeavesTheEarlierFileWholeAndNoTemporaryFile) {
  ExpectFailedWritesLeaveNothingBehind(GetParam().write, "r.csv");
}

TEST_P(KeptReportFileTest, LinksAreFollowedOnlyWhereAllowed) {
  ExpectLinksFollowedOnlyWhereAllowed(GetParam().write, "r.csv");
}

TEST_P(KeptReportFileTest, AReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
  ExpectReplacedFileKeepsItsOwner(GetParam().write, "r.csv");
}

INSTANTIATE_TEST_SUITE_P(Writers, KeptReportFileTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReportFile, TheOpenReportIsNotInheritedByAStartedProgram) {
  TempDir dir;
  for (const std::string& target : {dir / "new.html", dir.WriteFile("old.html", "old")}) {
    CReportFile file;
    ASSERT_TRUE(file.Open(target)) << file.ErrorText();
    EXPECT_FALSE(file.TempPath().empty());
    const std::vector<SOpenDescriptor> open = DescriptorsOpenIn(dir.Path());
    ASSERT_EQ(open.size(), 1u) << target;
    EXPECT_EQ(open[0].path, file.TempPath());
    EXPECT_TRUE(open[0].closedOnExec) << target;
    file.Abort();
  }
}

}  // namespace
