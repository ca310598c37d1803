// The summary window: it shows the page of the figures it is given and prints it to PDF.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTextBrowser>

#include "reportsui/SummaryReportDlg.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Each test starts from a freshly reset report environment and gets its own TempDir for the files
// it writes.
class SummaryReportDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetReportEnvironment(); }
  TempDir m_dir;
};

// One dialog is built from SampleSummaryFigures. BuildHtml(true) must carry the white right-hand
// background attribute. The browser's visible text must show 1,234,567 with its group separators.
TEST_F(SummaryReportDlgTest, ShowsTheFiguresAndPrintsThePageWhiteOnTheRight) {
  CSummaryReportDlg dialog(nullptr, SampleSummaryFigures);
  EXPECT_NE(dialog.BuildHtml(true).find("bgcolorright=\"white\""), std::string::npos);
  EXPECT_TRUE(dialog.Browser()->toPlainText().contains("1,234,567"));
}

TEST_F(SummaryReportDlgTest, ThePagePrintsToAPdfFile) {
  CSummaryReportDlg dialog(nullptr, SampleSummaryFigures);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = m_dir / "summary.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf));

  // ASSERT stops here if PrintTo fails, because the document name and file checks only mean
  // something after a successful print.
  ASSERT_TRUE(dialog.PrintTo(printer));

  EXPECT_EQ(printer.docName(), "Duplicate File Report");
  const std::string bytes = TempDir::ReadFile(pdf);
  // More than 100 bytes rules out an empty or cut-off file, and every PDF begins with the %PDF-
  // header.
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

}  // namespace
