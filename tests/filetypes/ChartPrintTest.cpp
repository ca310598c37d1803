// A printed file-type chart fills the page, whatever shape the chart has on screen, with its texts at a
// readable size and the size chart's axis naming its unit.
#include <gtest/gtest.h>

#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <functional>
#include <memory>

#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "settings/FileTypesGraphSettings.h"
#include "tests/support/BarFaces.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/PrinterSettings.h"

namespace {

// Sizes are given in mebibytes, so the size chart's megabyte bars come out whole: the six 40 MB
// .mp4 files below make a 240 MB bar, whose axis passes the 100 MB and 200 MB ticks checked at the
// end.
constexpr int64_t kMB = 1024 * 1024;
// The page is rasterised coarsely because the checks compare proportions of the page, not pixel
// counts; at 40 dpi an upright A4 page is about 331 by 468 pixels.
constexpr int kDpi = 40;
// A page drawn fine enough that the bars' depth spans several pixels.
constexpr int kDepthDpi = 100;

enum class EChart { BySize, ByCount };
// WideStrip (1300x260) and Tall (320x640) are both far from a page's shape, so a print that copied
// the screen's proportions would fail the fill checks; NeverShown leaves the widget unsized.
enum class EScreen { NeverShown, WideStrip, Tall };
enum class EOutput { Print, SavePdf };

// One row of the parameter table; its name serves both as the gtest case name and as the text
// PrintTo writes.
struct ChartPrintCase {
  const char* name;
  EChart chart;
  QPageLayout::Orientation orientation;
  EScreen screen;
  EOutput output;
};

// gtest finds this overload by argument lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const ChartPrintCase& c, std::ostream* out) { *out << c.name; }

class ChartPrintTest : public ::testing::TestWithParam<ChartPrintCase> {
 protected:
  // .mp4 (6 files, 240 MB) outweighs .jpg (2 files, 10 MB) and .txt (2 files, 600 bytes) in both
  // charts, so it gives the tallest bar whichever chart is printed.
  void SetUp() override {
    stats.AddFile("a.jpg", 5 * kMB);
    stats.AddFile("b.jpg", 5 * kMB);
    stats.AddDuplicate(".jpg", 5 * kMB, 1);
    for (int i = 0; i < 6; ++i) stats.AddFile("a.mp4", 40 * kMB);
    stats.AddDuplicate(".mp4", 80 * kMB, 2);
    stats.AddFile("a.txt", 300);
    stats.AddFile("b.txt", 300);
    stats.AddDuplicate(".txt", 300, 1);
    // The printer is a shared singleton, so each case sets the PDF output and its own A4 layout
    // with 10 mm margins, whatever earlier cases left behind.
    QPrinter& printer = CPrinterSettings::GetInstance().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), GetParam().orientation, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
  }

  CFileTypeStats stats;
  TempDir dir;
  CFakePrompts prompts;
};

TEST_P(ChartPrintTest, TheChartFillsThePageWithItsTextsAtTheirSize) {
  const ChartPrintCase& c = GetParam();
  std::unique_ptr<CFileTypesGraphView> view;
  if (c.chart == EChart::BySize) {
    view = std::make_unique<CFileTypesGraphViewSize>(nullptr, stats);
  } else {
    view = std::make_unique<CFileTypesGraphViewCount>(nullptr, stats);
  }
  view->Refill();
  if (c.screen != EScreen::NeverShown) {
    view->resize(c.screen == EScreen::WideStrip ? QSize(1300, 260) : QSize(320, 640));
    view->show();
    // Pending events are processed so the resize has been laid out before the chart's size on
    // screen is recorded.
    QCoreApplication::processEvents();
  }
  // Recorded so the test can check that printing, which lays the chart out for the page, puts the
  // on-screen size back afterwards.
  const QSizeF shownSize = view->Chart()->size();

  const QString pdfPath = QString::fromStdString(dir / "chart.pdf");
  // The fake prompts route the print dialog's output to pdfPath; exactly one job must be offered,
  // named after the chart's title.
  if (c.output == EOutput::Print) {
    prompts.printToFile = pdfPath;
    view->OnPrint();
    ASSERT_EQ(prompts.jobsOffered.size(), 1u);
    EXPECT_EQ(prompts.jobsOffered[0].docName.toStdString(), view->Chart()->title().toStdString());
  } else {
    ASSERT_TRUE(view->SaveImage(pdfPath));
  }
  // No message box was raised by either the print or the save path.
  EXPECT_TRUE(prompts.messages.empty());
  // The chart on screen is left as it was.
  if (c.screen != EScreen::NeverShown) {
    EXPECT_EQ(view->Chart()->size(), shownSize);
  }

  const PdfPages pdf(pdfPath);
  ASSERT_EQ(pdf.Count(), 1);
  const QImage page = pdf.Image(1, kDpi);
  ASSERT_FALSE(page.isNull());
  const QRect ink = PdfPages::InkBounds(page);
  // Ink must span at least 70% of each side: on an upright page at 40 dpi that is about 327 of 468
  // pixels high and 231 of 331 pixels wide.
  EXPECT_GE(ink.height(), page.height() * 0.7) << ink.height() << " of " << page.height();
  EXPECT_GE(ink.width(), page.width() * 0.7) << ink.width() << " of " << page.width();
  // The tallest bar (all scanned files of .mp4) stands over a third of the page high.
  const QRect bars = PdfPages::ColourBounds(page, view->BarSet(0)->color());
  EXPECT_GE(bars.height(), page.height() / 3) << bars.height() << " of " << page.height();

  // The header prints at about its 11 points, not shrunk or blown up with the page.
  const QString firstWord = view->Chart()->title().split(u' ').front();
  bool headerFound = false;
  bool axisTitleFound = false;
  for (const PdfPages::Word& word : pdf.Words(1)) {
    if (word.text == firstWord) {
      headerFound = true;
      // The word box height bounds the printed header size from both sides, so it may neither
      // shrink nor grow with the page.
      EXPECT_GE(word.box.height(), 8.0);
      EXPECT_LE(word.box.height(), 20.0);
    }
    axisTitleFound = axisTitleFound || word.text == QStringLiteral("大小");
  }
  EXPECT_TRUE(headerFound) << firstWord.toStdString();
  // The size chart's bars are whole megabytes, and its axis says so.
  const bool bySize = c.chart == EChart::BySize;
  EXPECT_EQ(axisTitleFound, bySize);
  const QString text = pdf.Text(1);
  // Both tick labels must appear on the size chart and neither on the count chart.
  EXPECT_EQ(text.contains(QStringLiteral("100 MB")) && text.contains(QStringLiteral("200 MB")), bySize)
      << text.toStdString();
  EXPECT_EQ(text.contains(QStringLiteral("MB")), bySize) << text.toStdString();
}

// The six rows cover both charts, both orientations, every screen shape and one direct save as
// PDF.
INSTANTIATE_TEST_SUITE_P(Pages, ChartPrintTest,
                         ::testing::Values(ChartPrintCase{"SizeUprightNeverShown", EChart::BySize,
                                                          QPageLayout::Portrait, EScreen::NeverShown, EOutput::Print},
                                           ChartPrintCase{"SizeUprightWideOnScreen", EChart::BySize,
                                                          QPageLayout::Portrait, EScreen::WideStrip, EOutput::Print},
                                           ChartPrintCase{"SizeLandscapeWideOnScreen", EChart::BySize,
                                                          QPageLayout::Landscape, EScreen::WideStrip, EOutput::Print},
                                           ChartPrintCase{"CountLandscapeTallOnScreen", EChart::ByCount,
                                                          QPageLayout::Landscape, EScreen::Tall, EOutput::Print},
                                           ChartPrintCase{"CountUprightWideOnScreen", EChart::ByCount,
                                                          QPageLayout::Portrait, EScreen::WideStrip, EOutput::Print},
                                           ChartPrintCase{"SizeSavedAsPdfWideOnScreen", EChart::BySize,
                                                          QPageLayout::Portrait, EScreen::WideStrip, EOutput::SavePdf}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The chart of one extension printed or saved as PDF, in 3-D and flat: the depth of its bars is on paper as on screen.
TEST(ChartPrintDepth, ThreeDPrintsTheBarsTopAndSideFacesAndAFlatChartNone) {
  TempDir dir;
  CFakePrompts prompts;
  CFileTypeStats stats;
  // One extension gives one category with two bars: 3 files in set 0 and 2 duplicates in set 1.
  for (int i = 0; i < 3; ++i) stats.AddFile("clip.mp4", 40 * kMB);
  stats.AddDuplicate(".mp4", 80 * kMB, 2);
  QPrinter& printer = CPrinterSettings::GetInstance().Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter));
  for (const bool threeD : {true, false}) {
    // The setting is changed before the view is built and filled, so each view is drawn under the
    // setting of its pass.
    CFileTypesGraphSettings::GetInstance().SetShow3DFileTypesGraphs(threeD ? 1 : 0);
    CFileTypesGraphViewCount view(nullptr, stats);
    view.Refill();
    for (const EOutput output : {EOutput::Print, EOutput::SavePdf}) {
      SCOPED_TRACE(std::string(threeD ? "3-D " : "flat ") + (output == EOutput::Print ? "print" : "saved PDF"));
      // Both outputs write the same file in turn, so each check reads the page just written.
      const QString path = QString::fromStdString(dir / "depth.pdf");
      if (output == EOutput::Print) {
        prompts.printToFile = path;
        view.OnPrint();
      } else {
        ASSERT_TRUE(view.SaveImage(path));
      }
      ASSERT_TRUE(prompts.messages.empty());
      const QImage page = PdfPages(path).Image(1, kDepthDpi);
      // BarFaces finds the front faces of the first and last bar by the two set colours, and
      // reports whether a top or side face was also drawn.
      const BarFaces faces(page, view.BarSet(0)->color(), view.BarSet(1)->color());
      ASSERT_FALSE(faces.firstFront.isEmpty());
      ASSERT_FALSE(faces.lastFront.isEmpty());
      // Top and side faces must appear exactly when the chart is in 3-D.
      EXPECT_EQ(faces.firstTop, threeD);
      EXPECT_EQ(faces.lastTop, threeD);
      EXPECT_EQ(faces.lastSide, threeD);
    }
  }
}

}  // namespace
