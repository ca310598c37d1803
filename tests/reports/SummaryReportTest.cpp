// The summary page's text, from made figures and from a real scan and import.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "platform/FileTime.h"
#include "reports/SummaryReportHtml.h"
#include "reports/XmlImportThread.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/TempDir.h"

namespace {

// One row of the figures table exactly as the summary writes it: the label bold in a 40% cell, the
// value in a 60% cell.
std::string FigureRow(const std::string& label, const std::string& value) {
  return "<tr><td width=\"40%\"><b>" + label + "</b></td><td width=\"60%\">" + value + "</td></tr>";
}

class SummaryReportTest : public ::testing::Test {
 protected:
  // Resets the shared report state before each test so that figures and settings from an earlier
  // test do not leak into the page.
  void SetUp() override { ResetReportEnvironment(); }
  TempDir m_dir;
};

// The whole page, compared byte for byte: the sample figures must give creation time 1124700000,
// elapsed time 01:02:03, 1,234 duplicates, 3 MiB used, and the counts below, with one scan path
// and one excluded path.
TEST_F(SummaryReportTest, ThePageOfMadeFiguresReadsExactly) {
  const std::string table =
      "<table border=\"1\" align=\"center\" cellpadding=\"2\" cellspacing=\"0\" width=\"95%\">";
  std::string expected = "<body bgcolorleft=\"white\" bgcolorright=\"lightblue\"><font face=\"arial\" size=+1>";
  expected += "<font color=darkblue size=4><b>重复文件摘要报告</b></font><br><br>";
  expected += "<font color=black size=3><b>创建 ";
  expected += FormatFileTime(1124700000);
  expected += "</b></font><br><br>";
  expected += "<b><font color=maroon>搜索路径：</font></b>";
  expected += table;
  expected += "<tr><td>/data</td></tr></table><br>";
  expected += "<b><font color=maroon>排除路径：</font></b>";
  expected += table;
  expected += "<tr><td>/data/tmp</td></tr></table><br>";
  expected += "<b><font color=maroon>辅助摘要信息：</font></b>";
  expected += "<table border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"0\" width=\"95%\">";
  expected += FigureRow("报告使用时间：", "01:02:03");
  expected += FigureRow("重复文件：", "1,234");
  // The size is formatted through the same display settings the page uses, so the expected text
  // follows whatever unit those settings choose.
  expected += FigureRow("使用空间：", CSizeDisplaySettings::GetInstance().FormatSize(3 * 1024 * 1024));
  expected += FigureRow("已扫描文件：", "1,234,567");
  expected += FigureRow("跳过文件：", "12");
  expected += FigureRow("已扫描文件夹：", "4,321");
  expected += FigureRow("跳过文件夹：", "2");
  expected += "</table><br><i>生成由 <a href=\"https://www.geminor.org/\">Geminor</a></i></font>";
  EXPECT_EQ(BuildSummaryHtml(SampleSummaryFigures(), false), expected);
}

// Each case replaces the excluded list: an empty list drops the heading and its table, a list
// holding only entries flagged 0 keeps the heading over an empty table, and a path with markup
// characters comes out escaped.
TEST_F(SummaryReportTest, PathTablesFollowTheLists) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, uint32_t>> excluded;
    bool heading;
    const char* rowsWanted;
  };
  const Case cases[] = {
      {"no excluded paths", {}, false, ""},
      {"only disabled paths", {{"/x", 0}, {"/y", 0}}, true, ""},
      {"outside text", {{"/a<b>&c\"d", 1}}, true, "<tr><td>/a&lt;b&gt;&amp;c&quot;d</td></tr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SummaryFigures figures = SampleSummaryFigures();
    figures.excludedPaths.RemoveAll();
    for (const auto& [path, flag] : c.excluded) figures.excludedPaths.Add(path, flag);
    const std::string html = BuildSummaryHtml(figures, false);
    const size_t heading = html.find("排除路径：");
    ASSERT_EQ(heading != std::string::npos, c.heading);
    if (!c.heading) continue;
    // The rows start after the '>' that closes the first table tag following the heading and run
    // to that table's "</table>".
    const size_t rows = html.find('>', html.find("<table", heading)) + 1;
    EXPECT_EQ(html.substr(rows, html.find("</table>", rows) - rows), c.rowsWanted);
  }
}

// The second argument, true for the printed page, turns the right-hand background from lightblue
// to white.
TEST_F(SummaryReportTest, ThePrintedPageIsWhiteOnTheRight) {
  EXPECT_NE(BuildSummaryHtml(SampleSummaryFigures(), false).find("bgcolorright=\"lightblue\""), std::string::npos);
  EXPECT_NE(BuildSummaryHtml(SampleSummaryFigures(), true).find("bgcolorright=\"white\""), std::string::npos);
}

// Two of the three files hold the same bytes, so the scan finds 2 duplicates among 3 scanned files
// and at least the two folders a and b; with no excluded paths the heading is absent.
TEST_F(SummaryReportTest, TheFiguresOfARealScanAndOfAnImport) {
  m_dir.WriteFile("scan/a/one.txt", "same");
  m_dir.WriteFile("scan/b/one.txt", "same");
  m_dir.WriteFile("scan/b/other.dat", "different");
  CProjectSettings& project = CProjectSettings::GetInstance();
  project.SetDefaults();
  project.ScanPaths.RemoveAll();
  project.ExcludedPaths.RemoveAll();
  project.ScanPaths.Add(m_dir / "scan", 1);
  CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
  ASSERT_TRUE(scan.CreateThread());
  ASSERT_TRUE(scan.StartScan());
  ASSERT_TRUE(PumpUntil([&] { return !scan.IsScanning(); }));

  const std::string afterScan = BuildSummaryHtml(SummaryFigures::FromProcess(), false);
  EXPECT_NE(afterScan.find(FigureRow("重复文件：", "2")), std::string::npos) << afterScan;
  EXPECT_NE(afterScan.find(FigureRow("已扫描文件：", "3")), std::string::npos) << afterScan;
  EXPECT_NE(afterScan.find(FigureRow("已扫描文件夹：", std::to_string(scan.GetFolderCount()))), std::string::npos);
  EXPECT_GE(scan.GetFolderCount(), 2);
  EXPECT_NE(afterScan.find("<tr><td>" + (m_dir / "scan") + "</td></tr>"), std::string::npos);
  EXPECT_EQ(afterScan.find("排除路径："), std::string::npos);

  // Importing a report of one three-file group replaces the figures: 3 duplicates, while scanned
  // files, folders and elapsed time read as zero, since the report carries no scan.
  CDupList model;
  AddModelGroup(model, {{"x.txt", "/a", 10, 1, "", ""}, {"x.txt", "/b", 10, 1, "", ""}, {"x.txt", "/c", 10, 1, "", ""}});
  const std::string report = m_dir / "report.xml";
  ASSERT_TRUE(WriteXmlReport(model, report));
  CXmlImportThread importer;
  importer.SetErrorFilePath(m_dir / "errs.txt");
  ASSERT_EQ(importer.StartImport(report), CXmlImportThread::EStartResult::Started);
  // The commit may only follow once the importer has signalled idle and has stopped importing.
  ASSERT_TRUE(PumpUntil([&] { return importer.IdleEvent().IsSet() && !importer.IsImporting(); }));
  ASSERT_TRUE(importer.CommitImport());
  scan.Shutdown();

  const std::string afterImport = BuildSummaryHtml(SummaryFigures::FromProcess(), false);
  EXPECT_NE(afterImport.find(FigureRow("重复文件：", "3")), std::string::npos) << afterImport;
  EXPECT_NE(afterImport.find(FigureRow("已扫描文件：", "0")), std::string::npos);
  EXPECT_NE(afterImport.find(FigureRow("已扫描文件夹：", "0")), std::string::npos);
  EXPECT_NE(afterImport.find(FigureRow("报告使用时间：", "00:00:00")), std::string::npos);
}

}  // namespace
