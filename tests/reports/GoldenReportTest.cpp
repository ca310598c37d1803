// Each writer's report of a fixed model, byte for byte against the expected files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/FileTypeStats.h"
#include "reports/CsvReportExporter.h"
#include "reports/FileTypeStatsCsv.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The file names the expected file, the written file and, through the name generator below, the
// test case. The mask selects columns, and the maker builds a fresh writer for each run.
struct GoldenCase {
  const char* file;
  ReportColumnMask mask;
  std::function<std::unique_ptr<CReportExporter>()> make;
};

// The report time and a stylesheet path that does not exist are fixed, so the HTML bytes are the
// same on every run.
std::unique_ptr<CReportExporter> MakeHtml() {
  auto html = std::make_unique<CHtmlReportExporter>();
  html->SetReportTime(1124712345);
  html->SetStyleSheetSource("/nonexistent/style.css");
  return html;
}

// Compares the text with the expected file; GEMINOR_UPDATE_GOLDEN=1 rewrites the expected file instead.
void ExpectGolden(const std::string& name, const std::string& actual) {
  // GEMINOR_GOLDEN_DIR is a macro naming the folder of the expected files.
  const std::string path = std::string(GEMINOR_GOLDEN_DIR) + "/" + name;
  // Only a value starting with '1' switches to update mode; an unset or other value compares.
  if (const char* update = std::getenv("GEMINOR_UPDATE_GOLDEN"); update && *update == '1') {
    // Written in binary so the CRLF line ends reach the expected file unchanged. The function
    // returns without comparing, so an update run always passes.
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  const std::optional<std::string> expected = ReadBytes(path);
  ASSERT_TRUE(expected.has_value()) << "missing expected file " << path;
  EXPECT_EQ(*expected, actual) << "report differs from " << path;
}

class GoldenReportTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override { ResetReportEnvironment(); }
  TempDir dir;
};

TEST_P(GoldenReportTest, ReportOfTheFixedModelMatchesTheExpectedBytes) {
  // SetUp has already reset the shared list and settings, so the model here is the only content.
  BuildGoldenModel(CDupList::GetInstance(), CProjectSettings::GetInstance());
  std::unique_ptr<CReportExporter> exporter = GetParam().make();
  exporter->SetTargetPath(dir / GetParam().file);
  exporter->SetColumnMask(GetParam().mask);
  // On failure the writer's own error text is printed with the assertion.
  ASSERT_TRUE(exporter->Run()) << exporter->GetErrorText();
  const std::optional<std::string> written = ReadBytes(dir / GetParam().file);
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(AllLinesEndInCrLf(*written));
  // The CRLF check runs before the comparison, so a wrong line end is reported even while expected
  // files are being rewritten.
  ExpectGolden(GetParam().file, *written);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, GoldenReportTest,
    ::testing::Values(
        GoldenCase{"all_columns.xml", 0xFF, [] { return std::make_unique<CXmlReportExporter>(); }},
        GoldenCase{"name_allocated_folder.xml", 0x45, [] { return std::make_unique<CXmlReportExporter>(); }},
        GoldenCase{"no_columns.xml", 0x00, [] { return std::make_unique<CXmlReportExporter>(); }},
        GoldenCase{"all_columns.html", 0xFF, MakeHtml},
        GoldenCase{"name_type_folder.html", 0xC1, MakeHtml},
        GoldenCase{"all_columns.csv", 0xFF, [] { return std::make_unique<CCsvReportExporter>(); }},
        GoldenCase{"size_only.csv", 0x02, [] { return std::make_unique<CCsvReportExporter>(); }}),
    [](const auto& info) {
      // '.' becomes '_' because test names may not contain it; "all_columns.xml" gives
      // "all_columns_xml".
      std::string name = info.param.file;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

// The statistics CSV is not a CReportExporter, so it gets a test of its own. Here .qqz has 4000
// bytes with duplicates, README has no extension, and a zero-byte file has a non-ASCII name.
TEST(GoldenFileTypeStatsTest, StatisticsCsvMatchesTheExpectedBytes) {
  ResetReportEnvironment();
  CFileTypeStats stats;
  stats.AddFile("a.qqz", 3000);
  stats.AddFile("b.qqz", 1000);
  stats.AddDuplicate(".qqz", 1000, 2);
  stats.AddFile("README", 400);
  stats.AddFile("空.zzq", 0);
  TempDir dir;
  CFileTypeStatsCsv writer(stats);
  writer.ExportFileTypeStatsCsv(dir / "filetypes.csv", false);
  const std::optional<std::string> written = ReadBytes(dir / "filetypes.csv");
  ASSERT_TRUE(written.has_value());
  ExpectGolden("filetypes.csv", *written);
}

}  // namespace
