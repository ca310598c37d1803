// Sorting, grouping, headings, marks and filtering of the flat results model.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/FileUtil.h"
#include "results/ResultColumns.h"
#include "results/ResultSortKeys.h"
#include "results/ResultsModel.h"
#include "settings/AppearanceSettings.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/results/ResultsFixture.h"

namespace {
// Fixture holding a duplicate list and a results model over it. Each test fills m_list with
// AddGroup, loads it into the model, picks grouping and sorting, then calls Populate to build the
// display rows that Rows reads back.
class ResultsModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings are reached through GetInstance, so each test pins the cluster size and the
    // kilobyte size display before it starts, keeping size captions the same whatever an earlier
    // test set.
    SetClusterSize(4096);
    CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Kilobytes);
  }

  /** The captions of every display row: headings as "#caption", files by name. */
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < m_model.rowCount(); ++r) {
      std::string text;
      if (m_model.IsHeadingRow(r)) {
        text.append("#").append(m_model.HeadingCaption(r).toStdString());
      } else {
        text.append(m_model.data(m_model.index(r, kColName)).toString().toStdString());
        // File rows add "@folder" because copies in a group often share a name, as in "x@/a" and
        // "x@/b".
        text.append("@").append(m_model.RecordAt(r)->GetFile()->GetFolder());
      }
      rows.push_back(text);
    }
    return rows;
  }

  CDupList m_list;
  CResultsModel m_model;
};
}  // namespace

TEST_F(ResultsModelTest, RowsSortWithinEachHeadingByRawValues) {
  // Four files of one group whose columns disagree. By size the order is D (100), A (900), c
  // (10000), b (5 GiB). By time it is c (4102444800), D (7), A (0), b (-5). By name, byte order
  // puts the capitals A and D before b and c.
  AddGroup(m_list, {MakeFile("c.bin", "/3", 10000, 4102444800LL), MakeFile("A.bin", "/1", 900, 0),
                    MakeFile("b.bin", "/2", 5LL * 1024 * 1024 * 1024, -5), MakeFile("D.bin", "/4", 100, 7)});
  // Marking b.bin gives the mark column two different values to sort.
  m_list.GetGroups()[0]->GetFiles()[2].SetMark(1);
  m_model.LoadRecords(m_list, false);
  // No file has a hash, so grouping by hash yields one heading captioned unknown over four files:
  // five rows in all.
  m_model.SetGroupColumn(kColHash);

  for (int column = kColMark; column < kResultColumnCount; ++column) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      m_model.SetSortColumn(column, order);
      m_model.Populate();
      ASSERT_EQ(m_model.rowCount(), 5);
      ASSERT_TRUE(m_model.IsHeadingRow(0));
      // Row 0 is the heading, so checks start at r = 2, comparing each file with the file above
      // using the record comparison the model is expected to sort by.
      for (int r = 2; r < m_model.rowCount(); ++r) {
        const int cmp = CDupFileRecord::Compare(column, *m_model.RecordAt(r - 1), *m_model.RecordAt(r));
        if (order == Qt::AscendingOrder)
          EXPECT_LE(cmp, 0) << "column " << column << " row " << r;
        else
          EXPECT_GE(cmp, 0) << "column " << column << " row " << r;
      }
    }
  }

  m_model.SetSortColumn(kColSize, Qt::AscendingOrder);
  m_model.Populate();
  // Ascending size puts the 5 GiB file last, so sorting follows the byte count and not the shown
  // kilobyte text.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#文件 hash: unknown", "D.bin@/4", "A.bin@/1", "c.bin@/3", "b.bin@/2"}));
  m_model.SetSortColumn(kColModified, Qt::DescendingOrder);
  m_model.Populate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#文件 hash: unknown", "c.bin@/3", "D.bin@/4", "A.bin@/1", "b.bin@/2"}));
  m_model.SetSortColumn(kColName, Qt::AscendingOrder);
  m_model.Populate();
  // "A" and "D" come before "b" and "c": inside a heading, names sort by case-sensitive byte
  // order.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#文件 hash: unknown", "A.bin@/1", "D.bin@/4", "b.bin@/2", "c.bin@/3"}));
}

// Groups one and three both caption as readme.txt, and the Été/été group as été.txt, so headings
// show the lower-case name. Each group still keeps its own heading, giving four and not three.
TEST_F(ResultsModelTest, GroupsWithEqualHeadingTextsKeepAHeadingEach) {
  AddGroup(m_list, {MakeFile("readme.txt", "/a", 10), MakeFile("readme.txt", "/b", 10)});
  AddGroup(m_list, {MakeFile("other.txt", "/a", 50), MakeFile("other.txt", "/b", 50)});
  AddGroup(m_list, {MakeFile("README.txt", "/c", 20), MakeFile("readme.txt", "/d", 20)});
  AddGroup(m_list, {MakeFile("Été.txt", "/e", 30), MakeFile("été.txt", "/f", 30)});
  m_model.LoadRecords(m_list, false);
  m_model.SetGroupColumn(kColName);
  m_model.Populate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#名称：other.txt", "other.txt@/a", "other.txt@/b", "#名称：readme.txt",
                                              "readme.txt@/a", "readme.txt@/b", "#名称：readme.txt", "README.txt@/c",
                                              "readme.txt@/d", "#名称：été.txt", "Été.txt@/e", "été.txt@/f"}));
  EXPECT_EQ(m_model.HeadingCount(), 4);

  // Bytes display plus a long caption column add the item count and the group's total. That is 2 ×
  // 10 = 20 bytes for the readme heading at row 3, and 2 × 20 = 40 for the one at row 6.
  CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
  m_model.SetLongCaptionColumn(kColName);
  m_model.Populate();
  EXPECT_EQ(m_model.HeadingCaption(3).toStdString(), "名称：readme.txt - 2 项，合计 20 字节");
  EXPECT_EQ(m_model.HeadingCaption(6).toStdString(), "名称：readme.txt - 2 项，合计 40 字节");
}

TEST_F(ResultsModelTest, SizeHeadingsFollowDuplicateGroupsNotTheRoundedText) {
  // 1001 and 1000 bytes show the same kilobyte caption, yet as two groups they get two headings.
  // These are ordered by raw size, so the 1000-byte files z and w come first and x follows the
  // second heading at row 3.
  AddGroup(m_list, {MakeFile("x", "/a", 1001), MakeFile("y", "/b", 1001)});
  AddGroup(m_list, {MakeFile("z", "/a", 1000), MakeFile("w", "/b", 1000)});
  m_model.LoadRecords(m_list, false);
  m_model.SetGroupColumn(kColSize);
  m_model.Populate();
  ASSERT_EQ(m_model.HeadingCount(), 2);
  EXPECT_EQ(m_model.HeadingCaption(0), m_model.HeadingCaption(3));
  EXPECT_EQ(Rows()[1], "z@/a");
  EXPECT_EQ(Rows()[4], "x@/a");
}

TEST_F(ResultsModelTest, FolderHeadingsGatherFilesOfManyGroups) {
  AddGroup(m_list, {MakeFile("x", "/a", 1), MakeFile("x", "/b", 1)});
  AddGroup(m_list, {MakeFile("y", "/a", 2), MakeFile("y", "/b", 2)});
  m_model.LoadRecords(m_list, false);
  // Grouping by folder builds headings from the folder cell, so /a gathers x and y from two
  // different duplicate groups.
  m_model.SetGroupColumn(kColFolder);
  m_model.Populate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#文件夹：/a", "x@/a", "y@/a", "#文件夹：/b", "x@/b", "y@/b"}));
}

TEST_F(ResultsModelTest, UngroupedReportHasNoHeadingsAndHeadingsCollapse) {
  AddGroup(m_list, {MakeFile("x", "/a", 1), MakeFile("x", "/b", 1)});
  AddGroup(m_list, {MakeFile("y", "/a", 2), MakeFile("y", "/b", 2)});
  m_model.LoadRecords(m_list, false);
  // Without SetGroupColumn the model shows only the four file rows and no heading.
  m_model.Populate();
  EXPECT_EQ(m_model.rowCount(), 4);
  EXPECT_EQ(m_model.HeadingCount(), 0);

  m_model.SetGroupColumn(kColName);
  m_model.Populate();
  ASSERT_EQ(m_model.rowCount(), 6);
  // Collapsing the first heading hides its two files but keeps the heading row, leaving 4 rows.
  // Expanding brings back all 6, with x@/b again at row 2.
  m_model.SetHeadingExpanded(0, false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#名称：x", "#名称：y", "y@/a", "y@/b"}));
  EXPECT_FALSE(m_model.IsHeadingExpanded(0));
  m_model.SetHeadingExpanded(0, true);
  EXPECT_EQ(m_model.rowCount(), 6);
  EXPECT_EQ(Rows()[2], "x@/b");
}

TEST_F(ResultsModelTest, MarkCellWritesTheFileMarkAndMarkedNamesAreBoldWhenAsked) {
  AddGroup(m_list, {MakeFile("x", "/a", 1), MakeFile("x", "/b", 1)});
  QFont bold;
  bold.setBold(true);
  m_model.SetBoldFont(bold);
  m_model.LoadRecords(m_list, false);
  m_model.Populate();
  // With no grouping, row 0 is x@/a and row 1 is x@/b.
  const QModelIndex mark = m_model.index(1, kColMark);
  EXPECT_TRUE(m_model.flags(mark) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(m_model.data(mark, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(m_model.data(m_model.index(1, kColName), Qt::FontRole).isValid());

  // Checking the mark cell writes mark 1 into the second file of the list's group and leaves the
  // first at 0, and the cell then reads back Checked.
  EXPECT_TRUE(m_model.setData(mark, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(m_list.GetGroups()[0]->GetFiles()[1].GetMark(), 1);
  EXPECT_EQ(m_list.GetGroups()[0]->GetFiles()[0].GetMark(), 0);
  EXPECT_EQ(m_model.data(mark, Qt::CheckStateRole).toInt(), Qt::Checked);

  // On a first start marked names are bold.
  EXPECT_TRUE(m_model.data(m_model.index(1, kColName), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(m_model.data(m_model.index(0, kColName), Qt::FontRole).isValid());
  // No Populate follows, so the font must be read from the appearance setting on each data call;
  // turning the setting off removes bold at once.
  CAppearanceSettings::GetInstance().SetReportShowMarkedBold(0);
  EXPECT_FALSE(m_model.data(m_model.index(1, kColName), Qt::FontRole).isValid());
}

TEST_F(ResultsModelTest, ShowingEveryCellLeavesTheModelUntouched) {
  AddGroup(m_list, {MakeFile("x", "/a", 1), MakeFile("x", "/b", 1)});
  m_model.LoadRecords(m_list, true);
  m_model.SetGroupColumn(kColHash);
  m_model.Populate();
  // Asking every role of every cell, headings included, must neither compute hashes nor set marks.
  // Afterwards the hash cell still reads unknown, no file has a hash or a mark, and an unmarked
  // name gets no foreground.
  for (int r = 0; r < m_model.rowCount(); ++r)
    for (int c = 0; c < kResultColumnCount; ++c)
      for (int role : {int(Qt::DisplayRole), int(Qt::ForegroundRole), int(Qt::FontRole), int(Qt::CheckStateRole)})
        m_model.data(m_model.index(r, c), role);
  EXPECT_EQ(m_model.data(m_model.index(1, kColHash)).toString(), QStringLiteral("unknown"));
  for (const CDupFileInfo& file : m_list.GetGroups()[0]->GetFiles()) {
    EXPECT_FALSE(file.HasContentHash());
    EXPECT_EQ(file.GetMark(), 0);
  }
  EXPECT_FALSE(m_model.data(m_model.index(1, kColName), Qt::ForegroundRole).isValid());
}

TEST_F(ResultsModelTest, FilterKeepsOnlyAcceptedRecordsAndClearingDropsEverything) {
  AddGroup(m_list, {MakeFile("x", "/a", 1), MakeFile("x", "/b", 1)});
  AddGroup(m_list, {MakeFile("y", "/a", 2), MakeFile("y", "/b", 2)});
  m_model.LoadRecords(m_list, false);
  m_model.SetGroupColumn(kColName);
  m_model.SetTextFilter(QStringLiteral("/B"), false);  // the folder cell of the files in /b, in other letter case
  m_model.Populate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#名称：x", "x@/b", "#名称：y", "y@/b"}));
  // ClearRecords drops both the display rows and the loaded records.
  m_model.ClearRecords();
  EXPECT_EQ(m_model.rowCount(), 0);
  EXPECT_TRUE(m_model.Records().empty());
}

TEST(ResultSortKeys, TextRanksFollowByteOrderWithEqualTextsSharingARank) {
  // Long shared prefixes, prefixes of one another, letter case, bytes beyond ASCII and the empty text.
  std::vector<std::string> texts = {"", "a", "A", "ab", "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnoP",
                                    "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123456788",
                                    "Zeta", "zeta", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "abcdefgh", "abcdefgh",
                                    "abcdefghijklmnopqrstuvwxyz0123456789", "[x]", "@y", "`z", "{w"};
  // A fixed seed makes the 2000 random texts the same on every run. Each step is a 32-bit linear
  // congruential update whose upper bits (>> 16) pick a length of 0 to 39, then each character.
  uint32_t seed = 7;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int length = static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 40;
    // The eight-character alphabet mixes case, punctuation, a digit and a lone 0xC3 byte, so many
    // texts share prefixes or differ only in case or in a byte above 127.
    for (int c = 0; c < length; ++c) text.push_back("aAbB_.0\xC3"[((seed = seed * 1103515245 + 12345) >> 16) % 8]);
    texts.push_back(text);
  }
  for (const bool fold : {false, true}) {
    // With fold, only ASCII A–Z are lowered. Bytes above 127 compare unchanged, and RankTexts must
    // match that.
    const auto comparable = [fold](std::string text) {
      if (fold)
        for (char& c : text)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return text;
    };
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const std::vector<uint32_t> ranks = CResultSortKeys::RankTexts(views, fold);
    ASSERT_EQ(ranks.size(), texts.size());
    // Every seventh text is compared against all 2020 texts, about 290 × 2020 pairs per fold
    // rather than every pair.
    for (size_t a = 0; a < texts.size(); a += 7)
      for (size_t b = 0; b < texts.size(); ++b) {
        const std::string x = comparable(texts[a]), y = comparable(texts[b]);
        // std::string comparison orders chars as unsigned bytes, which is the order the ranks must
        // reproduce. Equal texts, such as the two "abcdefgh", must get equal ranks.
        const int expected = x < y ? -1 : (y < x ? 1 : 0);
        const int actual = ranks[a] < ranks[b] ? -1 : (ranks[b] < ranks[a] ? 1 : 0);
        ASSERT_EQ(actual, expected) << "fold " << fold << ": \"" << texts[a] << "\" against \"" << texts[b] << "\"";
      }
  }
}

TEST_F(ResultsModelTest, HeadingsOfEveryColumnComeInTheColumnsOrderEitherWay) {
  const char* owners[] = {"zed", "amy", "Bob"};
  // Twelve groups of three files whose every column varies. For example, g = 3, copy 1 gives
  // Name3.TXT in /f0 with size 1, time 980, owner amy and mark 0, and no hash because g % 3 == 0.
  for (int g = 0; g < 12; ++g) {
    std::vector<CDupFileInfo> files;
    for (int copy = 0; copy < 3; ++copy) {
      CDupFileInfo file(std::string(g % 2 ? "Name" : "name") + std::to_string(g % 5) + (copy ? ".TXT" : ".bin"),
                        "/f" + std::to_string((g + copy) % 4), 100 * (g % 3) + copy, 1000 - g * 7 + copy);
      // Groups with g % 3 == 0 keep no hash, so hash headings include unknown. The other groups
      // get a single letter, such as F for g = 1.
      if (g % 3 != 0) file.SetContentHash(std::string(1, static_cast<char>('A' + (g * 5) % 7)));
      file.SetOwner(std::string(owners[(g + copy) % 3]));
      file.SetMark((g + copy) % 2);
      files.push_back(file);
    }
    AddGroup(m_list, files);
  }
  m_model.LoadRecords(m_list, true);
  // Each column from the icon column on is grouped both ways, and all 36 records must stay
  // displayed.
  for (int column = kColIcon; column < kResultColumnCount; ++column) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      m_model.SetGroupColumn(column);
      m_model.SetGroupOrder(order);
      m_model.Populate();
      ASSERT_EQ(m_model.DisplayedRecordCount(), 36);
      const CDupFileRecord* previous = nullptr;
      for (int r = 0; r < m_model.rowCount(); ++r) {
        if (!m_model.IsHeadingRow(r)) continue;
        // The first record after a heading row stands for that heading when ordering headings.
        const CDupFileRecord* first = m_model.RecordAt(r + 1);
        ASSERT_NE(first, nullptr);
        if (previous != nullptr) {
          int cmp = CDupFileRecord::Compare(column, *previous, *first);
          // Name headings group case-insensitively, so their order is checked on lower-case names
          // rather than with Compare.
          if (column == kColName) cmp = previous->GetLowerCaseName().compare(first->GetLowerCaseName());
          if (order == Qt::AscendingOrder)
            EXPECT_LE(cmp, 0) << "column " << column << " row " << r;
          else
            EXPECT_GE(cmp, 0) << "column " << column << " row " << r;
        }
        // Every record under a heading must give the same short caption for the column as the
        // heading's first record.
        for (const uint32_t index : m_model.HeadingRecords(r)) {
          const CDupFileRecord& record = m_model.Records()[index];
          EXPECT_EQ(record.GetGroupCaption(column, false), first->GetGroupCaption(column, false))
              << "one heading, one caption: column " << column;
        }
        previous = first;
      }
    }
  }
}
