// The file-type report: rows and filter, numeric sorting, commands on the results view, CSV, print, layout.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTreeView>
#include <filesystem>

#include "engine/NotifyHub.h"
#include "filetypes/FileTypesReportView.h"
#include "filetypes/IResultsViewActions.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/PrinterSettings.h"

namespace {

// Records what the report asks of the results view.
class ResultsStub : public IResultsViewActions {
 public:
  // Each call is recorded as its verb and the extension passed, so a test can compare the whole
  // sequence of requests in one list.
  void MarkFileType(const QString& extension) override { calls << "mark " + extension; }
  void SetTextFilter(const QString& text) override { calls << "filter " + text; }
  QStringList calls;
};

// Each test gets fresh statistics, a scratch folder for saved and printed files, and fake prompts
// whose answers the tests set and whose recorded questions they read.
class FileTypesReport : public ::testing::Test {
 protected:
  // The saved layout and sort are deleted first, so a state stored by an earlier test cannot
  // reorder the rows expected here. The sizes sit around 2^32: .jpg holds 4294967295 bytes, .bin
  // 4294967296 and .iso 5000000000. .log has no duplicate, and .dat is a zero-byte type with
  // duplicates.
  void SetUp() override {
    CWinRegistry registry;
    registry.DeleteRegKey(HKEY_CURRENT_USER, StateKey());
    stats.AddFile("a.jpg", 4294967295LL);
    stats.AddDuplicate(".jpg", 4294967295LL, 1);
    stats.AddFile("a.iso", 5000000000LL);
    stats.AddDuplicate(".iso", 5000000000LL, 1);
    stats.AddFile("a.bin", 4294967296LL);
    stats.AddDuplicate(".bin", 2147483648LL, 1);
    stats.AddFile("a.txt", 100);
    stats.AddFile("b.txt", 100);
    stats.AddDuplicate(".txt", 200, 2);
    stats.AddFile("a.log", 900);
    stats.AddFile("empty.dat", 0);
    stats.AddDuplicate(".dat", 0, 2);
  }

  // This is the registry key under the application key where the view keeps its layout and sort
  // state. Show-all is read from the application key itself.
  static std::string StateKey() { return std::string(kAppRegKey) + "\\" + CFileTypesReportView::kStateSection; }

  // Reads the extension column in the model's present row order, so the list reflects any sort in
  // force.
  static QStringList Extensions(const CFileTypesReportView& view) {
    QStringList extensions;
    const CFileTypesReportModel* model = view.Model();
    for (int row = 0; row < model->rowCount(); ++row) {
      extensions << model->data(model->index(row, CFileTypesReportModel::kExtensionColumn)).toString();
    }
    return extensions;
  }

  // Gives -1 when the extension is not shown.
  static int RowOf(const CFileTypesReportView& view, const QString& extension) {
    return static_cast<int>(Extensions(view).indexOf(extension));
  }

  CFileTypeStats stats;
  TempDir dir;
  CFakePrompts prompts;
};

// Without show-all, only types that have duplicates are listed. .log has none and appears only
// once show-all is on.
TEST_F(FileTypesReport, ListsExtensionsWithDuplicatesUnlessShowAllIsOn) {
  CFileTypesReportView view(nullptr, stats);
  EXPECT_EQ(view.Model()->rowCount(), 0);
  view.Populate();
  EXPECT_EQ(Extensions(view), QStringList({".bin", ".dat", ".iso", ".jpg", ".txt"}));

  const CFileTypesReportModel* model = view.Model();
  const int txt = RowOf(view, ".txt");
  // .txt has two files of 100 bytes and 200 duplicate bytes, so its share is 200 / 200 = 100.00%.
  EXPECT_EQ(model->data(model->index(txt, CFileTypesReportModel::kFilesColumn)).toString(), "2");
  EXPECT_EQ(model->data(model->index(txt, CFileTypesReportModel::kDupColumn)).toString(), "2");
  EXPECT_EQ(model->data(model->index(txt, CFileTypesReportModel::kShareColumn)).toString(), "100.00%");
  // .bin has 2147483648 duplicate bytes of 4294967296, which is exactly 50.00%.
  EXPECT_EQ(model->data(model->index(RowOf(view, ".bin"), CFileTypesReportModel::kShareColumn)).toString(), "50.00%");
  // Zero bytes of zero: a share of 0, never "nan%".
  EXPECT_EQ(model->data(model->index(RowOf(view, ".dat"), CFileTypesReportModel::kShareColumn)).toString(), "0.00%");

  view.ShowAllAction()->trigger();
  EXPECT_TRUE(view.ShowAllAction()->isChecked());
  EXPECT_EQ(Extensions(view), QStringList({".bin", ".dat", ".iso", ".jpg", ".log", ".txt"}));
  EXPECT_EQ(model->data(model->index(RowOf(view, ".log"), CFileTypesReportModel::kDupColumn)).toString(), "0");
  // The default of 0 passed to GetRegInt means a 1 can only come from the toggle having written
  // the setting.
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, CFileTypesReportView::kShowAllValue, 0), 1);

  // A new view reads the setting when built. Toggling it then writes 0, and the default of 1 shows
  // that the 0 was written and is not just missing.
  CFileTypesReportView reopened(nullptr, stats);
  EXPECT_TRUE(reopened.ShowAllFileTypes());
  reopened.OnShowAll();
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, CFileTypesReportView::kShowAllValue, 1), 0);
}

TEST_F(FileTypesReport, ColumnsHaveTheirCaptions) {
  CFileTypesReportView view(nullptr, stats);
  QStringList captions;
  for (int column = 0; column < CFileTypesReportModel::kColumnCount; ++column) {
    captions << view.Model()->headerData(column, Qt::Horizontal).toString();
  }
  // The first, empty caption is the icon column's.
  EXPECT_EQ(captions, QStringList({"", "文件类型", "扩展名", "文件", "文件大小", "重复", "重复大小", "% 重复"}));
}

TEST_F(FileTypesReport, SortsSizesAroundFourGigabytesAsNumbers) {
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  QHeaderView* header = view.Tree()->header();
  // A first click on a column sorts it ascending, and a second click on the same column reverses
  // it.
  emit header->sectionClicked(CFileTypesReportModel::kSizeColumn);
  EXPECT_EQ(Extensions(view), QStringList({".dat", ".txt", ".jpg", ".bin", ".iso"}));
  emit header->sectionClicked(CFileTypesReportModel::kSizeColumn);
  EXPECT_EQ(Extensions(view), QStringList({".iso", ".bin", ".jpg", ".txt", ".dat"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

  view.Model()->sort(CFileTypesReportModel::kDupSizeColumn, Qt::AscendingOrder);
  // By duplicate size, .bin (2147483648) comes before .jpg (4294967295), the reverse of their
  // order by size.
  EXPECT_EQ(Extensions(view), QStringList({".dat", ".txt", ".bin", ".jpg", ".iso"}));

  // The icon column does not sort.
  emit header->sectionClicked(CFileTypesReportModel::kIconColumn);
  // The icon-column click leaves the earlier sort column in place.
  EXPECT_EQ(view.Model()->SortColumn(), CFileTypesReportModel::kDupSizeColumn);
}

// .dat's 0 of 0 bytes counts as 0% and .bin is 50%. .iso, .jpg and .txt are all at 100%, so the
// tie must keep the order they had.
TEST_F(FileTypesReport, SortingByShareIsStableWithAZeroTotal) {
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  view.Model()->sort(CFileTypesReportModel::kShareColumn, Qt::AscendingOrder);
  // .dat (0%), then .bin (50%), then the three at 100% in their store order.
  EXPECT_EQ(Extensions(view), QStringList({".dat", ".bin", ".iso", ".jpg", ".txt"}));
  // A later population keeps the chosen sort.
  view.Populate();
  EXPECT_EQ(Extensions(view), QStringList({".dat", ".bin", ".iso", ".jpg", ".txt"}));
}

TEST_F(FileTypesReport, ContextMenuActsOnTheResultsViewAndIsGrayedWithoutDuplicates) {
  CFileTypesReportView view(nullptr, stats);
  // Show-all is turned on so that the .log row, which has no duplicates, exists for the
  // grayed-menu check.
  view.ShowAllAction()->trigger();
  const QModelIndex jpg = view.Model()->index(RowOf(view, ".jpg"), 1);
  const QModelIndex log = view.Model()->index(RowOf(view, ".log"), 1);
  EXPECT_EQ(view.CreateContextMenu(jpg), nullptr);  // no results view yet

  ResultsStub results;
  view.SetResultsView(&results);
  // An index that names no row gives no menu, even with a results view set.
  EXPECT_EQ(view.CreateContextMenu(QModelIndex()), nullptr);
  std::unique_ptr<QMenu> menu = view.CreateContextMenu(jpg);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("标记这个类型的报告项目(&M)"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("过滤这个类型的报告容器(&F)"));
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  menu->actions()[1]->trigger();
  // The mark action and then the filter action each pass the row's extension on unchanged.
  EXPECT_EQ(results.calls, QStringList({"mark .jpg", "filter .jpg"}));

  std::unique_ptr<QMenu> grayed = view.CreateContextMenu(log);
  ASSERT_NE(grayed, nullptr);
  // Both commands are disabled for a type whose duplicate count is 0.
  EXPECT_FALSE(grayed->actions()[0]->isEnabled());
  EXPECT_FALSE(grayed->actions()[1]->isEnabled());
  // Called directly for the row without duplicates, marking still sends nothing to the results
  // view, so the call count stays at 2.
  view.MarkFileType(log.row());
  EXPECT_EQ(results.calls.size(), 2);
}

TEST_F(FileTypesReport, SavesTheStatisticsAsCsv) {
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  // The fake prompt answers the save dialog with this path. The dialog's suggested name, filter
  // and suffix are recorded for the checks below.
  prompts.savePath = QString::fromStdString(dir / "types.csv");
  view.SaveAction()->trigger();
  EXPECT_EQ(prompts.suggestedSavePaths, std::vector<QString>{"filetypes.csv"});
  EXPECT_EQ(prompts.saveFilters, std::vector<QString>{"CSV 文件 (*.csv)"});
  EXPECT_EQ(prompts.saveSuffixes, std::vector<QString>{"csv"});
  const std::string csv = TempDir::ReadFile(dir / "types.csv");
  // The extension must appear as a quoted field right after another quoted field, so a match is a
  // whole CSV field and not part of a longer name.
  EXPECT_NE(csv.find("\",\".jpg\","), std::string::npos);
  EXPECT_EQ(csv.find("\",\".log\","), std::string::npos);  // show-all off: only types with duplicates

  view.ShowAllAction()->trigger();
  // Saving again writes over the same file, now with show-all on.
  view.OnSaveCsv();
  EXPECT_NE(TempDir::ReadFile(dir / "types.csv").find("\",\".log\","), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FileTypesReport, CancelledOrFailedCsvSaveIsHandled) {
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  // No save path is set yet, so this save runs without one chosen, and no message may follow.
  view.OnSaveCsv();
  EXPECT_TRUE(prompts.messages.empty());

  // A file in a folder that does not exist cannot be written. Exactly one message follows, naming
  // that folder, and the folder is not created.
  prompts.savePath = QString::fromStdString(dir / "no-such-folder/types.csv");
  view.OnSaveCsv();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("no-such-folder"));
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// The single record has no duplicates, so no row shows. Print is disabled before Populate, and
// afterwards print and save become enabled because the view holds a record.
TEST_F(FileTypesReport, PrintAndSaveFollowTheRecordsNotTheShownRows) {
  CFileTypeStats noDuplicates;
  noDuplicates.AddFile("a.log", 10);
  CFileTypesReportView view(nullptr, noDuplicates);
  EXPECT_FALSE(view.PrintAction()->isEnabled());
  view.Populate();
  EXPECT_EQ(view.Model()->rowCount(), 0);
  EXPECT_TRUE(view.PrintAction()->isEnabled());
  EXPECT_TRUE(view.SaveAction()->isEnabled());
}

TEST_F(FileTypesReport, PrintsAnEscapedTable) {
  // The extension carries < and &, which the printed HTML must escape.
  stats.AddFile("x.a<b&c", 5);
  stats.AddDuplicate(".a<b&c", 5, 2);
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  const QString html = view.BuildPrintHtml();
  EXPECT_TRUE(html.contains(".a&lt;b&amp;c"));
  EXPECT_FALSE(html.contains(".a<b"));
  // The table has one header row plus one row per shown row.
  EXPECT_EQ(html.count("<tr>"), 1 + view.Model()->rowCount());

  prompts.printToFile = QString::fromStdString(dir / "report.pdf");
  view.OnPrint();
  // More than 500 bytes shows that the PDF received content and is not just an empty file.
  EXPECT_GT(QFile(prompts.printToFile).size(), 500);
}

TEST_F(FileTypesReport, APrintOverSeveralPagesRepeatsTheHeaderRowOnEach) {
  // 150 more types with duplicates, named .e1000 to .e1149, make the table run past one page.
  for (int i = 0; i < 150; ++i) {
    const std::string extension = ".e" + std::to_string(1000 + i);
    stats.AddFile("x" + extension, 5000);
    stats.AddDuplicate(extension, 5000, 1);
  }
  // The layout is fixed on the shared printer to A4 portrait with 10 mm margins before the print
  // is made.
  QPrinter& printer = CPrinterSettings::GetInstance().Printer();
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  CFileTypesReportView view(nullptr, stats);
  view.Populate();
  prompts.printToFile = QString::fromStdString(dir / "types.pdf");
  view.OnPrint();

  // Exactly one print job is offered, named after the report.
  ASSERT_EQ(prompts.jobsOffered.size(), 1u);
  EXPECT_EQ(prompts.jobsOffered[0].docName.toStdString(), "文件类型");
  const PdfPages pdf(prompts.printToFile);
  ASSERT_GE(pdf.Count(), 2);
  // Every page, the first included, must open with the header captions. The icon column's empty
  // caption leaves no word in the line.
  for (int page = 1; page <= pdf.Count(); ++page) {
    const QStringList lines = pdf.Lines(page);
    ASSERT_FALSE(lines.isEmpty()) << "page " << page;
    EXPECT_EQ(lines.front().simplified().toStdString(), "文件类型 扩展名 文件 文件大小 重复 重复大小 % 重复")
        << "page " << page;
  }
}

// The view reacts to hub broadcasts with no Populate call here. A completed scan fills it with
// five rows, and the start of a new scan drops every record and disables saving.
TEST_F(FileTypesReport, HubStartEmptiesAndFinishRepopulates) {
  CFileTypesReportView view(nullptr, stats);
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_EQ(view.Model()->rowCount(), 5);
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationStarted(EOperation::Scan));
  // RecordCount, not rowCount, shows that the records themselves are gone.
  EXPECT_EQ(view.Model()->RecordCount(), 0);
  EXPECT_FALSE(view.SaveAction()->isEnabled());
}

// The first view is destroyed at the end of the block. The next view must find the column width,
// column order and sort it had.
TEST_F(FileTypesReport, LayoutAndSortSurviveTheViewAndGarbageIsIgnored) {
  {
    CFileTypesReportView view(nullptr, stats);
    view.Tree()->header()->resizeSection(CFileTypesReportModel::kTypeColumn, 222);
    view.Tree()->header()->moveSection(CFileTypesReportModel::kExtensionColumn, 1);
    view.Model()->sort(CFileTypesReportModel::kSizeColumn, Qt::DescendingOrder);
  }
  CFileTypesReportView restored(nullptr, stats);
  QHeaderView* header = restored.Tree()->header();
  EXPECT_EQ(header->sectionSize(CFileTypesReportModel::kTypeColumn), 222);
  EXPECT_EQ(header->visualIndex(CFileTypesReportModel::kExtensionColumn), 1);
  EXPECT_EQ(restored.Model()->SortColumn(), CFileTypesReportModel::kSizeColumn);
  restored.Populate();
  // Sorted by size descending, .iso with 5000000000 bytes comes first.
  EXPECT_EQ(Extensions(restored).first(), ".iso");

  // Bytes that do not form a saved layout are stored in the state entry.
  CWinRegistry().SetRegBinary(HKEY_CURRENT_USER, StateKey(), CFileTypesReportView::kStateEntry,
                              QByteArray("\x47\x4d\x54\x46garbage that is no layout", 30));
  CFileTypesReportView afterGarbage(nullptr, stats);
  // Loading the unreadable state fails, and the view keeps all its columns and no sort column
  // (-1).
  EXPECT_FALSE(afterGarbage.LoadReportState());
  EXPECT_EQ(afterGarbage.Tree()->header()->count(), CFileTypesReportModel::kColumnCount);
  EXPECT_EQ(afterGarbage.Model()->SortColumn(), -1);
}

}  // namespace
