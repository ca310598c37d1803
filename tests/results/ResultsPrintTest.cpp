// The printed results report as a user gets it on paper: one line per row, the header row on every page,
// folders, names and hashes too long for their columns shortened in the middle rather than cut anywhere.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "results/ResultCommandIds.h"
#include "tests/results/MarkingFixture.h"
#include "tests/results/ViewGrouping.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/PrinterSettings.h"

namespace {

/** A SHA-1-long hash text that differs per group. */
std::string HashOf(int group) {
  char text[41];
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", group * 2654435761u, group ^ 0x5bd1e995u, group * 40503u,
                ~static_cast<unsigned>(group), group * 97u);
  return text;
}

class ResultsPrintTest : public MarkingFixture {
 protected:
  void SetUp() override {
    MarkingFixture::SetUp();
    // Every print starts from the shared printer as the user left it: here plain A4 upright.
    QPrinter& printer = CPrinterSettings::GetInstance().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    printer.setFromTo(0, 0);
    m_prompts.printToFile = QString::fromStdString(m_dir / "results.pdf");
  }

  /** A file as a scan finds it: with its hash and owner. */
  static CDupFileInfo Found(const std::string& name, const std::string& folder, int64_t size, int group) {
    CDupFileInfo file = MakeFile(name, folder, size, 1'700'000'000 + group);
    file.SetContentHash(HashOf(group));
    file.SetOwner(std::string("someone"));
    return file;
  }

  /** Prints the results as the print command does, after the user chose a PDF file. */
  PdfPages PrintResults(CPairhoundView& view) {
    view.OnFilePrint();
    return PdfPages(m_prompts.printToFile);
  }

  TempDir m_dir;
};

TEST_F(ResultsPrintTest, FourThousandFilesTakeALinePerRowWithTheHeaderOnEveryPage) {
  constexpr int kGroups = 2024;
  CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Automatic);
  for (int group = 0; group < kGroups; ++group) {
    const std::string name = "IMG_20230415_" + std::to_string(100000 + group) + ".jpg";
    AddGroup(m_list, {Found(name, "/home/someone/Pictures/2023/card-" + std::to_string(group % 7), 2'345'678, group),
                      Found(name, "/home/someone/Backup/DCIM/Camera", 2'345'678, group)});
  }
  CPairhoundView& view = MakeView();
  GroupByColumn(view, kColHash);
  ASSERT_EQ(view.Model()->DisplayedRecordCount(), 2 * kGroups);
  const int rows = view.Model()->rowCount();  // 4,048 files and 2,024 headings

  const PdfPages pdf = PrintResults(view);
  const int pages = pdf.Count();
  ASSERT_GT(pages, 1);
  // A4 less 10 mm margins is 785 points high: lines of 8 point text hold fifty rows and more a page besides its
  // header row and foot in any font the system picks, and every page but the last is full.
  const int perPage = static_cast<int>(pdf.Lines(1).size()) - 2;
  EXPECT_GE(perPage, 50);
  EXPECT_EQ(pages, (rows + perPage - 1) / perPage);

  int printedRows = 0;
  for (int page = 1; page <= pages; ++page) {
    const QStringList text = pdf.Lines(page);
    ASSERT_GE(text.size(), 3) << "page " << page;
    EXPECT_EQ(text.front().simplified().toStdString(), "名称 大小 已分配 已修改 Hash 属主 文件夹") << "page " << page;
    EXPECT_TRUE(text.back().contains(QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages)))
        << text.back().toStdString();
    printedRows += static_cast<int>(text.size()) - 2;
  }
  // Every heading and every file took one line: nothing ran on.
  EXPECT_EQ(printedRows, rows);
  // A hash keeps its start and end on its line, so that it can still be compared by eye.
  const QString hash = QString::fromStdString(HashOf(0));
  EXPECT_TRUE(
      pdf.Text(1).contains(QRegularExpression(QStringLiteral("%1\\S*…\\S*%2").arg(hash.left(4), hash.right(4)))))
      << pdf.Text(1).left(2000).toStdString();
}

TEST_F(ResultsPrintTest, LongFoldersKeepEveryRowOnOneLineAndThePagesFullWithTheHeaderOnEach) {
  // 1,334 groups of two files: 4,002 rows, each file in a folder far longer than its column.
  constexpr int kGroups = 1334;
  const std::string deep = "/home/someone/Documents/Clients/Northwind_Traders/2023_Annual_Report/Photographs/";
  for (int group = 0; group < kGroups; ++group) {
    const std::string name = "IMG_" + std::to_string(100000 + group) + ".jpg";
    AddGroup(m_list, {Found(name, deep + "Edited_for_print/batch_" + std::to_string(group % 9), 2'345'678, group),
                      Found(name, deep + "Originals_from_camera/card_" + std::to_string(group % 5), 2'345'678, group)});
  }
  CPairhoundView& view = MakeView();
  GroupByColumn(view, kColHash);
  const int rows = view.Model()->rowCount();
  ASSERT_EQ(rows, 4002);

  const PdfPages pdf = PrintResults(view);
  const int pages = pdf.Count();
  ASSERT_GT(pages, 1);
  std::vector<int> rowsOnPage;
  for (int page = 1; page <= pages; ++page) {
    const QStringList text = pdf.Lines(page);
    ASSERT_GE(text.size(), 3) << "page " << page;
    EXPECT_EQ(text.front().simplified().toStdString(), "名称 大小 已分配 已修改 Hash 属主 文件夹") << "page " << page;
    EXPECT_TRUE(text.back().contains(QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages)))
        << text.back().toStdString();
    rowsOnPage.push_back(static_cast<int>(text.size()) - 2);
  }
  // Every heading and every file took one line: the pages are those of one line a row, a page holding as many
  // rows as the fullest one, a heading going on with its first file to the next page.
  EXPECT_EQ(std::accumulate(rowsOnPage.begin(), rowsOnPage.end(), 0), rows);
  const int perPage = *std::max_element(rowsOnPage.begin(), rowsOnPage.end());
  int oneLinePages = 1;
  for (int row = 0, used = 0; row < rows; ++row, ++used) {
    const int keptTogether = row % 3 == 0 ? 2 : 1;  // a heading and its first file
    if (used + keptTogether > perPage) {
      ++oneLinePages;
      used = 0;
    }
  }
  EXPECT_EQ(pages, oneLinePages) << "a page holds " << perPage << " rows";

  // A folder keeps its start and its last folder name, "…" in the middle, on the line of its file's name.
  const QRegularExpression elided(QStringLiteral("IMG_100000\\.jpg .*/home/someone/\\S*…\\S*/card_0$"));
  bool found = false;
  for (const QString& line : pdf.Lines(1)) found = found || elided.match(line.simplified()).hasMatch();
  EXPECT_TRUE(found) << pdf.Text(1).left(2000).toStdString();
}

TEST_F(ResultsPrintTest, ALongFolderAndALongNameAreShortenedInTheMiddleOnTheirOneLine) {
  const std::string folder =
      "/srv/archive/family_reunion_2019/raw_camera_exports/second_card_backup/edited_for_printing/final_selection";
  const std::string name = "a_remarkably_long_file_name_that_no_column_could_ever_hold_in_full_on_paper_0001.tiff";
  AddGroup(m_list, {Found(name, folder, 5'000'000, 1), Found(name, "/short", 5'000'000, 1)});
  CPairhoundView& view = MakeView();
  GroupByColumn(view, kColHash);

  const PdfPages pdf = PrintResults(view);
  ASSERT_EQ(pdf.Count(), 1);
  const QStringList lines = pdf.Lines(1);
  ASSERT_EQ(lines.size(), 5) << pdf.Text(1).toStdString();  // header, heading, two files, foot
  // The name keeps its start and its extension, the folder its start and its last folder name.
  EXPECT_TRUE(lines[2].simplified().contains(
      QRegularExpression(QStringLiteral("^a_rem\\S*…\\S*1\\.tiff .* /srv/arch\\S*…\\S*/final_selection$"))))
      << lines[2].toStdString();
  EXPECT_FALSE(pdf.Text(1).contains(QString::fromStdString(folder)));
}

TEST_F(ResultsPrintTest, ThePrintIsNamedAfterTheProjectAndPrintsTheShownRowsOfTheVisibleColumns) {
  AddGroup(m_list, {MakeFile("a.txt", "/one", 300, 1), MakeFile("a.txt", "/two", 300, 2)});
  AddGroup(m_list, {MakeFile("b.txt", "/one", 500, 3), MakeFile("b.txt", "/three", 500, 4)});
  CPairhoundView& view = MakeView();
  view.MarkFirstInGroups();
  view.OnFilterEditExecute("b.");
  for (int column : {kColSize, kColAllocated, kColModified, kColHash, kColOwner}) view.SetColumnVisible(column, false);

  const PdfPages pdf = PrintResults(view);
  ASSERT_EQ(m_prompts.jobsOffered.size(), 1u);
  EXPECT_EQ(m_prompts.jobsOffered[0].docName.toStdString(), "scan.gmr");
  const QStringList lines = pdf.Lines(1);
  ASSERT_EQ(lines.size(), 5) << pdf.Text(1).toStdString();  // header, heading, two files, foot
  EXPECT_EQ(lines[0].simplified().toStdString(), "名称 文件夹");
  EXPECT_TRUE(lines[1].simplified().startsWith(QStringLiteral("名称：b.txt "))) << lines[1].toStdString();
  EXPECT_EQ(lines[2].simplified().toStdString(), "X b.txt /one");
  EXPECT_EQ(lines[3].simplified().toStdString(), "b.txt /three");
}

}  // namespace
