// The results view: population through the hub, automatic grouping, options, saved layout and selection.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "engine/GeneralSettings.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "platform/WinRegistry.h"
#include "results/FieldChooser.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/results/ResultsFixture.h"
#include "tests/results/ViewGrouping.h"
#include "tests/support/HubRecorder.h"

namespace {
// Builds match options with just the four flags the automatic grouping reads, the rest left at
// their defaults.
CFileMatchOptions Options(bool names, bool contents, bool sizes, bool lastMod) {
  CFileMatchOptions options;
  options.MatchFileNames = names;
  options.MatchContents = contents;
  options.MatchFileSizes = sizes;
  options.MatchLastMod = lastMod;
  return options;
}

class PairhoundViewTest : public ::testing::Test {
 protected:
  // The cluster size, size unit and match options are process-wide singletons, so each test resets
  // them to known values.
  void SetUp() override {
    SetClusterSize(4096);
    CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
    CProjectSettings::GetInstance().MatchOptions = CFileMatchOptions();
  }

  // Two groups of the same name, sizes 300 and 500, so name grouping gives two headings of equal
  // name but different totals.
  void FillList() {
    AddGroup(m_list, {MakeFile("readme.txt", "/a", 300), MakeFile("readme.txt", "/b", 300)});
    AddGroup(m_list, {MakeFile("readme.txt", "/c", 500), MakeFile("readme.txt", "/d", 500)});
  }

  // Broadcasts on the hub singleton; a view built earlier reacts to it without being called
  // directly.
  static void Started(EOperation operation = EOperation::Scan) {
    CNotifyHub::GetInstance().Broadcast(HubMessage::OperationStarted(operation));
  }
  static void Finished(EOperation operation = EOperation::Scan) {
    CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(operation, EScanOutcome::Completed));
  }

  CDupList m_list;
};
}  // namespace

TEST_F(PairhoundViewTest, ScanEndShowsTheGroupsWithTheirHeadingsAndScanStartDropsThem) {
  // The view exists before the list is filled, so the rows come only from the finish message
  // below.
  CPairhoundView view(nullptr, &m_list);
  view.resize(800, 400);
  FillList();
  Finished();

  CResultsModel& model = *view.Model();
  // Six rows: two headings plus four files.
  ASSERT_EQ(model.rowCount(), 6);
  EXPECT_EQ(model.GroupColumn(), kColName);
  // The totals are the group's sizes added: 2 × 300 = 600 and 2 × 500 = 1,000, with a thousands
  // separator.
  EXPECT_EQ(model.HeadingCaption(0).toStdString(), "名称：readme.txt - 2 项，合计 600 字节");
  EXPECT_EQ(model.HeadingCaption(3).toStdString(), "名称：readme.txt - 2 项，合计 1,000 字节");
  // Row 1 is the first file of the first group and row 4 the first of the second.
  EXPECT_EQ(model.data(model.index(1, kColFolder)).toString(), QStringLiteral("/a"));
  EXPECT_EQ(model.data(model.index(4, kColSize)).toString(), QStringLiteral("500 字节"));
  EXPECT_FALSE(view.grab().isNull());

  // The start message empties both the rows and the records, so resetting the list afterwards
  // leaves the view holding nothing of it, and it still renders.
  Started();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.Records().empty());
  m_list.Reset();
  EXPECT_FALSE(view.grab().isNull());
}

TEST_F(PairhoundViewTest, AutomaticGroupingFollowsTheMatchOptions) {
  struct Case {
    CFileMatchOptions options;
    std::string caption;
    int column;
  };
  // The auto column follows the first match option set: names, then contents (hash), then sizes,
  // then last modified; with none set there is no auto column.
  const std::vector<Case> cases = {
      {Options(true, true, true, true), "名称", kColName}, {Options(false, true, true, true), "Hash", kColHash},
      {Options(false, false, true, true), "大小", kColSize}, {Options(false, false, false, true), "已修改", kColModified},
      {Options(false, false, false, false), "", kColFolder},
  };
  CPairhoundView view(nullptr, &m_list);
  FillList();
  for (const Case& c : cases) {
    CProjectSettings::GetInstance().MatchOptions = c.options;
    EXPECT_EQ(CPairhoundView::GetAutoGroupColumn(), c.caption.empty() ? -1 : c.column) << c.caption;
    // Grouping by folder first shows whether the scan's end replaces it: it does whenever an auto
    // column exists, and with none the folder grouping stays.
    GroupByColumn(view, kColFolder);
    Finished();
    EXPECT_EQ(view.Model()->GroupColumn(), c.column) << c.caption;
  }
}

TEST_F(PairhoundViewTest, UserGroupingSurvivesAScanWhenAutomaticGroupingIsOff) {
  // With automatic grouping off, the user's size grouping must survive the scan's end.
  CGeneralSettings::GetInstance().SetAutoGroupResults(0);
  CPairhoundView view(nullptr, &m_list);
  GroupByColumn(view, kColSize);
  FillList();
  Finished();
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);
  // A size heading's caption shows the column name and value only, with no item count or total.
  EXPECT_EQ(view.Model()->HeadingCaption(0).toStdString(), "大小：300 字节");
}

TEST_F(PairhoundViewTest, HiddenColumnsAreNotGroupedByUntilShown) {
  CPairhoundView view(nullptr, &m_list);
  // The chooser lists the hidden columns; at the start only the type column is hidden.
  CFieldChooser* chooser = view.CreateFieldChooser(&view);
  ASSERT_EQ(chooser->count(), 1);
  EXPECT_EQ(chooser->item(0)->text(), QStringLiteral("类型"));

  // Grouping by a hidden column, or by -1, is ignored and the name grouping stays.
  view.GroupByShownColumn(kColType);
  EXPECT_EQ(view.Model()->GroupColumn(), kColName);
  view.GroupByShownColumn(-1);
  EXPECT_EQ(view.Model()->GroupColumn(), kColName);
  view.GroupByShownColumn(kColFolder);
  EXPECT_EQ(view.Model()->GroupColumn(), kColFolder);

  // Activating the chooser's entry shows the column and removes it from the chooser, after which
  // it can be grouped by.
  emit chooser->itemActivated(chooser->item(0));
  EXPECT_TRUE(view.IsColumnVisible(kColType));
  EXPECT_EQ(chooser->count(), 0);
  view.GroupByShownColumn(kColType);
  EXPECT_EQ(view.Model()->GroupColumn(), kColType);
}

TEST_F(PairhoundViewTest, SavedLayoutIsRestoredAndABrokenOneIsIgnored) {
  {
    // The first view saves its layout when it goes out of scope; the second view, built
    // afterwards, reads it back.
    CPairhoundView view(nullptr, &m_list);
    view.SetColumnVisible(kColType, true);
    view.SetColumnVisible(kColOwner, false);
    view.header()->moveSection(view.header()->visualIndex(kColFolder), 2);
    GroupByColumn(view, kColHash);
    view.SetGroupBySortedCol(false);
    view.SortByColumn(kColSize, Qt::DescendingOrder);
  }
  {
    CPairhoundView view(nullptr, &m_list);
    EXPECT_TRUE(view.IsColumnVisible(kColType));
    EXPECT_FALSE(view.IsColumnVisible(kColOwner));
    EXPECT_EQ(view.header()->visualIndex(kColFolder), 2);
    EXPECT_EQ(view.Model()->GroupColumn(), kColHash);
    EXPECT_EQ(view.Model()->SortColumn(), kColSize);
    EXPECT_EQ(view.Model()->SortOrder(), Qt::DescendingOrder);
    EXPECT_FALSE(view.GroupBySortedCol());
  }
  // The layout is kept as one binary value under the application key's state section.
  const std::string subkey = std::string(kAppRegKey) + "\\" + CPairhoundView::kStateSection;
  CWinRegistry registry;
  QByteArray broken = registry.GetRegBinary(HKEY_CURRENT_USER, subkey, CPairhoundView::kStateEntry);
  // A saved layout of more than 20 bytes, so its first half is a real but cut-off prefix.
  ASSERT_GT(broken.size(), 20);
  // A truncated layout, short text and a run of 0xff bytes must each be refused, leaving the
  // default columns and name grouping.
  for (const QByteArray& bytes : {broken.left(broken.size() / 2), QByteArray("garbage"), QByteArray(64, '\xff')}) {
    registry.SetRegBinary(HKEY_CURRENT_USER, subkey, CPairhoundView::kStateEntry, bytes);
    CPairhoundView view(nullptr, &m_list);
    EXPECT_FALSE(view.LoadReportState());
    EXPECT_FALSE(view.IsColumnVisible(kColType));
    EXPECT_TRUE(view.IsColumnVisible(kColOwner));
    EXPECT_EQ(view.Model()->GroupColumn(), kColName);
    registry.SetRegBinary(HKEY_CURRENT_USER, subkey, CPairhoundView::kStateEntry, bytes);
  }
}

// A layout saved before the view noted whether its widths were settled keeps them: its user may have set them.
TEST_F(PairhoundViewTest, ALayoutOfAnEarlierVersionKeepsItsWidthsThroughTheFirstResults) {
  QByteArray headerState;
  {
    CPairhoundView view(nullptr, &m_list);
    view.setColumnWidth(kColName, 44);
    view.setColumnWidth(kColFolder, 33);
    headerState = view.header()->saveState();
  }
  QByteArray earlier;
  // Writes a layout by hand: a leading word, format 1, the header state with the widths set above,
  // then two column-and-order pairs.
  QDataStream out(&earlier, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << quint32(0x474D5253) << qint32(1) << headerState << qint32(kColName) << qint32(Qt::AscendingOrder) << qint32(-1)
      << qint32(Qt::AscendingOrder);
  CWinRegistry().SetRegBinary(HKEY_CURRENT_USER, std::string(kAppRegKey) + "\\" + CPairhoundView::kStateSection,
                              CPairhoundView::kStateEntry, earlier);

  CPairhoundView view(nullptr, &m_list);
  // Automatic sizing is off, so only the view's own handling of the first results could change the
  // widths.
  view.SetAutoColumnSizing(false);
  view.resize(900, 400);
  view.show();
  FillList();
  Finished();
  ASSERT_GT(view.Model()->rowCount(), 0);
  EXPECT_EQ(view.columnWidth(kColName), 44);
  EXPECT_EQ(view.columnWidth(kColFolder), 33);
}

TEST_F(PairhoundViewTest, OptionsAreStoredAndReadByTheNextView) {
  {
    CPairhoundView view(nullptr, &m_list);
    // The defaults a fresh view has before any option is stored.
    EXPECT_TRUE(view.GroupBySortedCol());
    EXPECT_TRUE(view.AutoColumnSizing());
    EXPECT_FALSE(view.ShadeGroupHeadings());
    EXPECT_EQ(view.ReportGridStyle(), EGridStyle::Solid);
    view.SetShadeGroupHeadings(true);
    view.SetReportGridStyle(EGridStyle::LargeDots);
    view.SetAutoColumnSizing(false);
    view.SetFileSizeDisplayType(ESizeDisplay::Kilobytes);
  }
  CPairhoundView view(nullptr, &m_list);
  EXPECT_TRUE(view.ShadeGroupHeadings());
  EXPECT_TRUE(view.PaintManager().ShadeGroupHeadings());
  EXPECT_EQ(view.ReportGridStyle(), EGridStyle::LargeDots);
  EXPECT_FALSE(view.AutoColumnSizing());
  // The stored numbers are what the settings hold: Kilobytes as 3 and LargeDots as 2.
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "FileSizeDisplayType", 0), 3);
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ReportGridStyle", 0), 2);
}

TEST_F(PairhoundViewTest, AStoredGridStyleThatNamesNoneIsSolidAndStaysStored) {
  // Neither 9 nor -1 names a grid style; the view falls back to a solid grid but leaves the stored
  // number as it was.
  for (int stored : {9, -1}) {
    ASSERT_TRUE(CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ReportGridStyle", stored));
    CPairhoundView view(nullptr, &m_list);
    EXPECT_EQ(view.ReportGridStyle(), EGridStyle::Solid) << stored;
    EXPECT_EQ(view.PaintManager().HorizontalGridPen().style(), Qt::SolidLine) << stored;
    EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "ReportGridStyle", 0), stored);
  }
}

TEST_F(PairhoundViewTest, HeaderClicksGroupInGroupedModeAndSortOtherwise) {
  CPairhoundView view(nullptr, &m_list);
  FillList();
  view.Populate();
  // With group-by-sorted-column on, a header click groups by that column, ascending first, so the
  // 300 heading leads.
  emit view.header()->sectionClicked(kColSize);
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);
  EXPECT_EQ(view.Model()->HeadingCaption(0).toStdString(), "大小：300 字节");
  // A second click on the same column flips the group order, bringing the 500 heading to the top.
  emit view.header()->sectionClicked(kColSize);
  EXPECT_EQ(view.Model()->GroupOrder(), Qt::DescendingOrder);
  EXPECT_EQ(view.Model()->HeadingCaption(0).toStdString(), "大小：500 字节");
  // Clicking the mark column leaves the grouping unchanged.
  emit view.header()->sectionClicked(kColMark);
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);

  // With the option off, a click sorts by the column and keeps the grouping.
  view.SetGroupBySortedCol(false);
  emit view.header()->sectionClicked(kColFolder);
  EXPECT_EQ(view.Model()->GroupColumn(), kColSize);
  EXPECT_EQ(view.Model()->SortColumn(), kColFolder);

  // Turning the option back on moves the sort column into the grouping and clears the sort (-1).
  view.SetGroupBySortedCol(true);
  EXPECT_EQ(view.Model()->GroupColumn(), kColFolder);
  EXPECT_EQ(view.Model()->SortColumn(), -1);
}

TEST_F(PairhoundViewTest, SelectingAFileAnnouncesItsPathAndAHeadingNothing) {
  // Records the texts of the hub's file-selected messages.
  PlainHubListener selections({WM_RESULT_FILE_SELECTED});
  CPairhoundView view(nullptr, &m_list);
  FillList();
  view.Populate();
  // Row 0 is a heading, so selecting it announces nothing.
  view.selectionModel()->select(view.Model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_TRUE(selections.Texts().empty());
  // Row 4 is the first file of the second group.
  view.selectionModel()->select(view.Model()->index(4, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(selections.Texts(), std::vector<std::string>{"/c/readme.txt"});
}

TEST_F(PairhoundViewTest, ImportedRowsKeepTheDefaultColour) {
  CPairhoundView view(nullptr, &m_list);
  // An import run marks the view as imported, and its rows give no foreground colour, so the
  // default one is used.
  Started(EOperation::Import);
  FillList();
  Finished(EOperation::Import);
  ASSERT_GT(view.Model()->rowCount(), 1);
  EXPECT_TRUE(view.IsImported());
  EXPECT_FALSE(view.Model()->data(view.Model()->index(1, kColName), Qt::ForegroundRole).isValid());

  // A scan after the import gives the rows a foreground colour again.
  Started(EOperation::Scan);
  Finished(EOperation::Scan);
  EXPECT_TRUE(view.Model()->data(view.Model()->index(1, kColName), Qt::ForegroundRole).isValid());
}

TEST(DupReportPaintManagerTest, HeadingColoursBySelectionAndShading) {
  QPalette palette;
  const QColor shadow(0x50, 0x50, 0x50);
  palette.setColor(QPalette::Dark, shadow);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Button, Qt::lightGray);
  palette.setColor(QPalette::Highlight, Qt::blue);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  CDupReportPaintManager paint;
  // Builds the fonts and colours from the given palette; the bold font is the one headings are
  // drawn in.
  paint.RefreshMetrics(QFont(), palette);
  EXPECT_TRUE(paint.BoldTextFont().bold());

  struct Case {
    bool shade, selected, focused, printing;
    QColor fill, text;
  };
  // Plain headings have no fill and shadow-coloured text; shading uses the button and window-text
  // colours; a selected and focused heading uses the highlight colours whatever the shading; a
  // selected one without focus looks unselected; printing ignores selection.
  const std::vector<Case> cases = {
      {false, false, false, false, QColor(), shadow},      {true, false, false, false, Qt::lightGray, Qt::black},
      {true, true, true, false, Qt::blue, Qt::white},      {false, true, true, false, Qt::blue, Qt::white},
      {true, true, false, false, Qt::lightGray, Qt::black}, {false, true, true, true, QColor(), shadow},
  };
  for (const Case& c : cases) {
    paint.SetShadeGroupHeadings(c.shade);
    const auto colors = paint.GroupRowColors(c.selected, c.focused, c.printing);
    EXPECT_EQ(colors.fill, c.fill);
    EXPECT_EQ(colors.text, c.text);
  }
  paint.SetGridStyle(EGridStyle::None);
  EXPECT_EQ(paint.HorizontalGridPen().style(), Qt::NoPen);
  // Stored 0 and 3 name None and Dashes, and 9 names no style, so it falls back to Solid.
  EXPECT_EQ(CDupReportPaintManager::GridStyleFromStored(0), EGridStyle::None);
  EXPECT_EQ(CDupReportPaintManager::GridStyleFromStored(3), EGridStyle::Dashes);
  EXPECT_EQ(CDupReportPaintManager::GridStyleFromStored(9), EGridStyle::Solid);
}

namespace {

// Relative luminance: each sRGB channel is linearised, then weighted; white gives 1.0 and black 0.
double Luminance(const QColor& colour) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Contrast ratio of the lighter to the darker luminance, each offset by 0.05: white on black gives
// 1.05 / 0.05 = 21, and 4.5 is the lowest passing ratio for text.
double Contrast(const QColor& a, const QColor& b) {
  return (std::max(Luminance(a), Luminance(b)) + 0.05) / (std::min(Luminance(a), Luminance(b)) + 0.05);
}

/** True when every pixel of the rows [top, bottom) of the image is `colour`. */
bool BandIs(const QImage& image, int top, int bottom, QRgb colour) {
  // Returns false at the first pixel of another colour; an empty band (top ≥ bottom) counts as
  // true.
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != colour) return false;
  return true;
}

}  // namespace

TEST_F(PairhoundViewTest, HeadingsAreReadableAndTheirRowsHoldTheWholeCaption) {
  AddGroup(m_list, {MakeFile("00_图片.jpg", "/a", 300), MakeFile("00_图片.jpg", "/b", 300)});
  CPairhoundView view(nullptr, &m_list);
  view.resize(700, 300);
  view.show();
  view.Populate();
  ASSERT_TRUE(view.Model()->IsHeadingRow(0));

  // The caption colour of a plain heading reads on the report's background (the shadow colour alone does not).
  const QColor text = view.PaintManager().GroupRowColors(false, false, false).text;
  // The text colour of a plain heading must reach at least 4.5:1 against the report's background.
  EXPECT_GE(Contrast(text, view.palette().color(QPalette::Base)), 4.5) << text.name().toStdString();

  // Heading and file rows are as tall as the bold caption with its underscore and CJK glyphs.
  const QFontMetrics bold(view.PaintManager().BoldTextFont());
  // The taller of the font's line height and the caption's own bounds, since the underscore and
  // the CJK glyphs can reach beyond the line height.
  const int captionHeight = std::max(bold.height(), bold.boundingRect(view.Model()->HeadingCaption(0)).height());
  const int headingHeight = view.visualRect(view.Model()->index(0, kColName)).height();
  EXPECT_GE(headingHeight, captionHeight);
  // Row 1 is a file row; it must be as tall as the heading row.
  EXPECT_EQ(view.visualRect(view.Model()->index(1, kColName)).height(), headingHeight);

  // Nothing of a heading is drawn outside its row, however small the row.
  QImage image(400, 60, QImage::Format_RGB32);
  // A white image with a 6-pixel heading band at rows 27 to 32, far smaller than the caption.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    view.PaintManager().DrawGroupRow(painter, QRect(0, 27, 400, 6), view.Model()->HeadingCaption(0), true, false, false,
                                     false);
  }
  // The rows above and below the band must stay white, and the band itself must be drawn on.
  EXPECT_TRUE(BandIs(image, 0, 27, QColor(Qt::white).rgb()));
  EXPECT_TRUE(BandIs(image, 33, 60, QColor(Qt::white).rgb()));
  EXPECT_FALSE(BandIs(image, 27, 33, QColor(Qt::white).rgb()));
}
