// The report and the file-type statistics CSV as files the user keeps: what their target may be, and the mode
// and owner of the file they write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AppException.h"
#include "engine/FileTypeStats.h"
#include "reports/CsvReportExporter.h"
#include "reports/FileTypeStatsCsv.h"
#include "reports/ReportFile.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

/** The names in a folder, sorted. */
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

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

// A report that takes long to gather is refused before it starts when its target cannot take it. The probe answers
// the reason the report's own write would give, and leaves the target and its folder as they were: no file made,
// an earlier report whole, no temporary file.
TEST(ReportFile, TheProbeOfATargetSaysWhyItCannotTakeTheReportAndChangesNothing) {
  if (RunAsOrdinaryUser()) return;  // a folder without the right to write binds only an ordinary user
  TempDir dir;
  const std::string earlier = dir.WriteFile("old/r.csv", "the earlier report");
  ASSERT_EQ(::mkdir((dir / "readonly").c_str(), 0555), 0);
  struct Case {
    const char* label;
    std::string path;
    bool writable;
  };
  const Case cases[] = {
      {"a new report", dir / "new/r.csv", true},
      {"an earlier report", earlier, true},
      {"a missing folder", dir / "missing/r.csv", false},
      {"a folder this user cannot write", dir / "readonly/r.csv", false},
  };
  ASSERT_EQ(::mkdir((dir / "new").c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = std::filesystem::path(c.path).parent_path();
    const std::vector<std::string> before =
        std::filesystem::exists(folder) ? NamesIn(folder) : std::vector<std::string>{};

    const std::string refusal = CReportFile::ProbeTarget(c.path);

    if (c.writable) {
      EXPECT_EQ(refusal, "");
    } else {
      CReportFile file;
      EXPECT_FALSE(file.Open(c.path));
      EXPECT_EQ(refusal, file.ErrorText());
      EXPECT_EQ(refusal.rfind(c.path + ": ", 0), 0u) << refusal;
    }
    EXPECT_EQ(std::filesystem::exists(folder) ? NamesIn(folder) : std::vector<std::string>{}, before);
  }
  EXPECT_EQ(TempDir::ReadFile(earlier), "the earlier report");
}

// What is not a regular file is refused by the probe as by the report's write, without being opened.
TEST(ReportFile, TheProbeRefusesTargetsThatAreNotFilesWithoutOpeningThem) {
  ExpectNonRegularTargetsRefused(
      [](const std::string& path, std::string& error) {
        error = CReportFile::ProbeTarget(path);
        return error.empty();
      },
      "r.csv");
}

}  // namespace
