// The file-type charts: what they show for a made statistics store, settings, hub refills, pictures.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QStackedBarSeries>
#include <filesystem>

#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "filetypes/ChartPictureWriter.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "settings/FileTypesGraphSettings.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/support/BarFaces.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int64_t kMB = 1024 * 1024;

// A null set gives an empty vector, so a missing set fails the comparison instead of crashing.
std::vector<double> ValuesOf(const QBarSet* set) {
  std::vector<double> values;
  for (int i = 0; set && i < set->count(); ++i) values.push_back(set->at(i));
  return values;
}

class FileTypesGraphViews : public ::testing::Test {
 protected:
  // .log has the most files but no duplicates, so it shows which charts leave out extensions
  // without duplicates.
  void SetUp() override {
    // .jpg: 3 files, 7.5 MB, 2 duplicates of 5 MB; .txt: 5 files under 1 MB, 2 duplicates;
    // .mp4: 1 file of 40 MB with a duplicate; .log: 9 files and no duplicate.
    AddFiles("a.jpg", {2 * kMB + kMB / 2, 2 * kMB + kMB / 2, 2 * kMB + kMB / 2});
    stats.AddDuplicate(".jpg", 5 * kMB, 2);
    AddFiles("a.txt", {100, 200, 300, 400, 500});
    stats.AddDuplicate(".txt", 200, 2);
    AddFiles("a.mp4", {40 * kMB});
    stats.AddDuplicate(".mp4", 40 * kMB, 1);
    AddFiles("a.log", {kMB, kMB, kMB, kMB, kMB, kMB, kMB, kMB, kMB});
  }

  void AddFiles(const std::string& name, std::initializer_list<int64_t> sizes) {
    for (int64_t size : sizes) stats.AddFile(name, size);
  }

  CFileTypeStats stats;
  TempDir dir;
  CFakePrompts prompts;
};

TEST_F(FileTypesGraphViews, CountViewShowsExtensionsWithDuplicatesByFileCount) {
  CFileTypesGraphViewCount view(nullptr, stats);
  // The view is empty until the first Refill.
  EXPECT_TRUE(view.Labels().isEmpty());
  view.Refill();

  // Only extensions with duplicates are shown, ordered by file count: .txt 5, .jpg 3, .mp4 1;
  // .log, with 9 files, is left out.
  EXPECT_EQ(view.Labels(), QStringList({".txt", ".jpg", ".mp4"}));
  EXPECT_EQ(ValuesOf(view.BarSet(0)), std::vector<double>({5, 3, 1}));
  EXPECT_EQ(ValuesOf(view.BarSet(1)), std::vector<double>({2, 2, 1}));
  EXPECT_EQ(view.BarSet(0)->label(), QStringLiteral("所有已扫描文件"));
  EXPECT_EQ(view.BarSet(1)->label(), QStringLiteral("重复文件"));
  EXPECT_EQ(view.BarSet(0)->color(), QColor(255, 0, 0));
  EXPECT_EQ(view.BarSet(1)->color(), QColor(0, 0, 127));
  EXPECT_EQ(view.Chart()->title(), QStringLiteral("合计前 10 文件类型"));
  EXPECT_TRUE(view.Chart()->titleFont().bold());
  // OnGetSeriesMark(set, category) returns the statistics' own count text; category 3 lies past
  // the three shown and gives an empty string.
  EXPECT_EQ(view.OnGetSeriesMark(0, 0), QString::fromStdString(stats.Lookup(".txt")->GetFileCountText()));
  EXPECT_EQ(view.OnGetSeriesMark(1, 1), QString::fromStdString(stats.Lookup(".jpg")->GetDupCountText()));
  EXPECT_EQ(view.OnGetSeriesMark(1, 3), QString());
}

TEST_F(FileTypesGraphViews, SizeViewShowsWholeMegabytesAndMarksShowSizeTexts) {
  CFileTypesGraphViewSize view(nullptr, stats);
  view.Refill();

  // Ordered by total size: .mp4 40 MB, .jpg 7.5 MB, .txt 1500 bytes.
  EXPECT_EQ(view.Labels(), QStringList({".mp4", ".jpg", ".txt"}));
  // Bars are megabytes rounded down: 7.5 MB gives 7 and 1500 bytes gives 0, as WholeMegabytes(2 MB
  // - 1) gives 1.
  EXPECT_EQ(ValuesOf(view.BarSet(0)), std::vector<double>({40, 7, 0}));
  EXPECT_EQ(ValuesOf(view.BarSet(1)), std::vector<double>({40, 5, 0}));
  EXPECT_EQ(view.BarSet(0)->color(), QColor(0, 127, 0));
  EXPECT_EQ(view.BarSet(1)->color(), QColor(255, 255, 0));
  EXPECT_EQ(view.Chart()->title(), QStringLiteral("按大小前 10 文件"));
  // The mark is the size text of the display unit, not the bar's megabyte value.
  const CSizeDisplaySettings& sizes = CSizeDisplaySettings::GetInstance();
  EXPECT_EQ(view.OnGetSeriesMark(0, 1), QString::fromStdString(sizes.FormatSize(stats.Lookup(".jpg")->GetTotalSize())));
  EXPECT_EQ(view.OnGetSeriesMark(1, 2), QString::fromStdString(sizes.FormatSize(stats.Lookup(".txt")->GetDupSize())));
  EXPECT_EQ(CFileTypesGraphViewSize::WholeMegabytes(2 * kMB - 1), 1u);
}

TEST_F(FileTypesGraphViews, TopNSettingLimitsTheExtensionsAndTheHeader) {
  // A limit of 2 keeps the first two extensions by count and puts the number into the title; 0 and
  // -1 both give an empty chart.
  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(2);
  CFileTypesGraphViewCount view(nullptr, stats);
  view.Refill();
  EXPECT_EQ(view.Labels(), QStringList({".txt", ".jpg"}));
  EXPECT_EQ(view.Chart()->title(), QStringLiteral("合计前 2 文件类型"));

  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(0);
  view.Refill();
  EXPECT_TRUE(view.Labels().isEmpty());
  EXPECT_EQ(view.BarSet(0)->count(), 0);

  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(-1);
  view.Refill();
  EXPECT_TRUE(view.Labels().isEmpty());
}

// Changed settings only show after the next Refill, which rebuilds the series as stacked and gives
// one mark per bar: 2 sets x 3 labels = 6.
TEST_F(FileTypesGraphViews, StackedAndMarkSettingsTakeEffectAtTheNextFill) {
  CFileTypesGraphViewSize view(nullptr, stats);
  view.Refill();
  // On a first start the bars stand side by side without marks.
  EXPECT_EQ(view.BarSeries()->type(), QAbstractSeries::SeriesTypeBar);
  EXPECT_EQ(view.VisibleMarkCount(), 0);

  CFileTypesGraphSettings::GetInstance().SetShowFileTypesStackedGraphs(1);
  CFileTypesGraphSettings::GetInstance().SetShowFileTypesGraphMarks(1);
  view.Refill();
  EXPECT_EQ(view.BarSeries()->type(), QAbstractSeries::SeriesTypeStackedBar);
  EXPECT_EQ(view.VisibleMarkCount(), 2 * view.Labels().size());
}

TEST_F(FileTypesGraphViews, HubStartEmptiesAndFinishRefills) {
  // The view listens to the hub: a finished scan refills it with no Refill call, and a started
  // scan empties it while keeping both sets, with empty marks.
  CFileTypesGraphViewCount view(nullptr, stats);
  CNotifyHub& hub = CNotifyHub::GetInstance();
  hub.Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_EQ(view.Labels().size(), 3);

  hub.Broadcast(HubMessage::OperationStarted(EOperation::Scan));
  EXPECT_TRUE(view.Labels().isEmpty());
  ASSERT_NE(view.BarSet(1), nullptr);
  EXPECT_EQ(view.BarSet(1)->count(), 0);
  EXPECT_EQ(view.OnGetSeriesMark(0, 0), QString());
  // The commands stay enabled: the chart always holds its two bar sets.
  EXPECT_TRUE(view.SaveAction()->isEnabled());
}

TEST_F(FileTypesGraphViews, WithoutDuplicatesBothSetsStayEmpty) {
  // A store without duplicates gives two empty sets.
  CFileTypeStats plain;
  plain.AddFile("x.doc", 10);
  CFileTypesGraphViewSize view(nullptr, plain);
  view.Refill();
  EXPECT_EQ(view.BarSet(0)->count(), 0);
  EXPECT_EQ(view.BarSet(1)->count(), 0);
}

TEST_F(FileTypesGraphViews, SaveWritesEachSupportedPictureFormat) {
  CFileTypesGraphViewSize view(nullptr, stats);
  view.Refill();
  // Picture formats must read back as images wider than 100 pixels; the PDF must start with its
  // header and exceed 500 bytes.
  for (const char* name : {"chart.jpg", "chart.jpeg", "chart.bmp"}) {
    prompts.savePath = QString::fromStdString(dir / name);
    view.OnSaveImage();
    QImageReader reader(prompts.savePath);
    EXPECT_TRUE(reader.canRead()) << name;
    const QImage image = reader.read();
    EXPECT_GT(image.width(), 100) << name;
  }
  prompts.savePath = QString::fromStdString(dir / "chart.pdf");
  view.OnSaveImage();
  QFile pdf(prompts.savePath);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 500);
  // gtest builds the streamed message only when the check fails, so front() is never reached on an
  // empty list.
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
}

TEST_F(FileTypesGraphViews, UnsupportedExtensionsAreRefusedWithTheMessage) {
  CFileTypesGraphViewCount view(nullptr, stats);
  view.Refill();
  // Refused: an unsupported extension, the upper-case JPG spelling, no extension at all; each gets
  // the one message and no file is created.
  for (const char* name : {"chart.gif", "chart.JPG", "chart.eps", "chart"}) {
    prompts.savePath = QString::fromStdString(dir / name);
    prompts.messages.clear();
    view.OnSaveImage();
    EXPECT_EQ(prompts.Texts(), std::vector<QString>{QStringLiteral("不支持图象类型")}) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  }
}

TEST_F(FileTypesGraphViews, CancelledSaveWritesNothingAndAFailedWriteIsReported) {
  CFileTypesGraphViewCount view(nullptr, stats);
  view.Refill();
  // No save path is scripted, so the save dialog comes back cancelled and nothing is reported.
  view.OnSaveImage();
  EXPECT_TRUE(prompts.messages.empty());

  // A write into a folder that does not exist gives one critical box that names the path.
  const QString unwritable = QString::fromStdString(dir / "missing-folder/chart.bmp");
  EXPECT_FALSE(view.SaveImage(unwritable));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains(unwritable));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
}

TEST_F(FileTypesGraphViews, PrintAndCopyRenderTheChart) {
  CFileTypesGraphViewSize view(nullptr, stats);
  view.Refill();
  // The fake prompts send the print to this file; the copy places an image on the clipboard.
  prompts.printToFile = QString::fromStdString(dir / "printed.pdf");
  view.OnPrint();
  EXPECT_GT(QFile(prompts.printToFile).size(), 500);
  EXPECT_TRUE(prompts.messages.empty());

  view.OnCopy();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_FALSE(copied.isNull());
}

}  // namespace

TEST_F(FileTypesGraphViews, FilesWithoutAnExtensionGoByTheReportsNameInBothCharts) {
  AddFiles("README", {3 * kMB, 3 * kMB});
  // The empty key holds the files without an extension; both charts label it with the type's
  // report name.
  stats.AddDuplicate("", 6 * kMB, 2);
  const QString reportName = QString::fromStdString(stats.Lookup("")->GetTypeName());
  EXPECT_EQ(reportName, QStringLiteral("文件"));
  CFileTypesGraphViewCount count(nullptr, stats);
  CFileTypesGraphViewSize size(nullptr, stats);
  for (CFileTypesGraphView* view : std::initializer_list<CFileTypesGraphView*>{&count, &size}) {
    view->Refill();
    auto* axis = qobject_cast<QBarCategoryAxis*>(view->Chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(axis->categories().contains(reportName)) << axis->categories().join(' ').toStdString();
    EXPECT_FALSE(axis->categories().contains(QString()));
    // Four categories: .txt, .jpg, .mp4 and the report name, each having duplicates.
    EXPECT_EQ(axis->categories().size(), 4);
  }
}

TEST_F(FileTypesGraphViews, TheViewPaintsItsWholeAreaSoNoOldPixelsShowUnderTheToolbar) {
  CFileTypesGraphViewCount view(nullptr, stats);
  view.resize(640, 400);
  view.show();
  view.Refill();
  // What the screen held before (another pane's pixels) is magenta; after painting none of it may show.
  QImage screen(view.size(), QImage::Format_RGB32);
  screen.fill(Qt::magenta);
  view.render(&screen, QPoint(), QRegion(), QWidget::DrawChildren);
  int leftOver = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixel(x, y) == QColor(Qt::magenta).rgb()) ++leftOver;
  EXPECT_EQ(leftOver, 0);
}

namespace {

// One extension with duplicates: the count chart shows a red bar of 3 files and a dark blue one of 2 duplicates.
void AddOneTypeWithDuplicates(CFileTypeStats& stats) {
  for (int i = 0; i < 3; ++i) stats.AddFile("clip.mp4", 40 * kMB);
  stats.AddDuplicate(".mp4", 80 * kMB, 2);
}

// Processes pending resizes and paints, then grabs the inner chart view; if none is found, the
// null image makes ExpectDepth's front-face checks fail.
QImage ShownChart(const CFileTypesGraphView& view) {
  QCoreApplication::processEvents();
  auto* chartView = view.findChild<QChartView*>();
  return chartView != nullptr ? chartView->grab().toImage() : QImage();
}

void ExpectDepth(const QImage& picture, bool shown) {
  // These are the count chart's set colours: all files in red, duplicates in dark blue.
  const BarFaces faces(picture, QColor(255, 0, 0), QColor(0, 0, 127));
  ASSERT_FALSE(faces.firstFront.isEmpty());
  ASSERT_FALSE(faces.lastFront.isEmpty());
  EXPECT_EQ(faces.firstTop, shown);
  EXPECT_EQ(faces.lastTop, shown);
  EXPECT_EQ(faces.lastSide, shown);
}

TEST(FileTypesGraphDepth, InThreeDEachBarHasALighterTopAndADarkerSideThroughResizesAndRefills) {
  CFileTypeStats stats;
  AddOneTypeWithDuplicates(stats);
  CFileTypesGraphViewCount view(nullptr, stats);
  view.resize(640, 420);
  view.show();
  view.Refill();
  // On a first start the charts are drawn in 3-D.
  {
    SCOPED_TRACE("first start");
    ExpectDepth(ShownChart(view), true);
  }
  // The depth must survive a resize, a refill with new data, and a switch to flat that takes
  // effect at Refill.
  view.resize(900, 360);
  {
    SCOPED_TRACE("resized");
    ExpectDepth(ShownChart(view), true);
  }
  stats.AddFile("more.mp4", 40 * kMB);
  view.Refill();
  {
    SCOPED_TRACE("refilled");
    ExpectDepth(ShownChart(view), true);
  }

  CFileTypesGraphSettings::GetInstance().SetShow3DFileTypesGraphs(0);
  view.Refill();
  {
    SCOPED_TRACE("flat");
    ExpectDepth(ShownChart(view), false);
  }
  view.resize(640, 420);
  {
    SCOPED_TRACE("flat, resized");
    ExpectDepth(ShownChart(view), false);
  }
}

TEST(FileTypesGraphPictures, SavedAndCopiedPicturesHaveOneReadableSizeWhateverTheChartsSizeOnScreen) {
  TempDir dir;
  CFakePrompts prompts;
  CFileTypeStats stats;
  AddOneTypeWithDuplicates(stats);
  // A chart never shown, one in a wide and low pane, and one in a small pane.
  const QSize shownSizes[] = {QSize(), QSize(1520, 152), QSize(400, 300)};
  for (const QSize& shown : shownSizes) {
    SCOPED_TRACE(std::to_string(shown.width()) + "x" + std::to_string(shown.height()));
    CFileTypesGraphViewCount view(nullptr, stats);
    if (shown.isValid()) {
      view.resize(shown);
      view.show();
    }
    view.Refill();
    QCoreApplication::processEvents();
    const QSizeF onScreen = view.Chart()->size();
    for (const char* name : {"chart.jpg", "chart.bmp"}) {
      const QString path = QString::fromStdString(dir / name);
      ASSERT_TRUE(view.SaveImage(path)) << name;
      const QImage picture(path);
      // Every saved or copied picture has the writer's fixed size, whatever the chart's size on
      // screen, and the on-screen size is restored afterwards.
      EXPECT_EQ(picture.size(), CChartPictureWriter::kPictureSize)
          << name << ": " << picture.width() << "x" << picture.height();
    }
    view.OnCopy();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), CChartPictureWriter::kPictureSize) << copied.width() << "x" << copied.height();
    EXPECT_EQ(view.Chart()->size(), onScreen);
    // The picture is drawn as the chart is: in 3-D here.
    ExpectDepth(QImage(QString::fromStdString(dir / "chart.bmp")), true);
  }
}

TEST(FileTypesGraphPictures, AFlatChartSavesAFlatPicture) {
  TempDir dir;
  CFakePrompts prompts;
  CFileTypeStats stats;
  AddOneTypeWithDuplicates(stats);
  // With 3-D turned off before the view is built, the saved picture must have front faces only.
  CFileTypesGraphSettings::GetInstance().SetShow3DFileTypesGraphs(0);
  CFileTypesGraphViewCount view(nullptr, stats);
  view.Refill();
  const QString path = QString::fromStdString(dir / "flat.bmp");
  ASSERT_TRUE(view.SaveImage(path));
  ExpectDepth(QImage(path), false);
}

}  // namespace
