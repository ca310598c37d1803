// Cell texts, headings, comparisons and colours of result rows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "results/DupFileRecord.h"
#include "results/LowerCase.h"
#include "results/ResultColumns.h"
#include "settings/FileAttribColors.h"
#include "settings/SizeDisplaySettings.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/TempDir.h"

namespace {
// A 4096-byte cluster and byte display make size captions exact; e.g. a 300-byte file shows "300
// 字节" and allocates one cluster, "4,096 字节".
class DupFileRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClusterSize(4096);
    CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(ESizeDisplay::Bytes);
  }
  CDupList m_list;
};
}  // namespace

TEST_F(DupFileRecordTest, CellsShowTheFileAndNeverStoreAnUnknownHash) {
  CDupGroup& group = AddGroup(m_list, {MakeFile("Report.TXT", "/data/a", 300, 86400), MakeFile("Report.TXT", "/data/b", 300, 0)});
  CDupFileInfo& file = group.GetFiles()[0];
  // The record points at the file inside the group, so later changes to that file show through it.
  const CDupFileRecord record(&file, 0, false);

  EXPECT_EQ(record.GetCaption(kColName), "Report.TXT");
  EXPECT_EQ(record.GetCaption(kColSize), "300 字节");
  EXPECT_EQ(record.GetCaption(kColAllocated), "4,096 字节");
  EXPECT_EQ(record.GetCaption(kColModified), FormatFileTime(86400));
  EXPECT_EQ(record.GetCaption(kColFolder), "/data/a");
  EXPECT_EQ(record.GetCaption(kColOwner), "unknown");
  EXPECT_EQ(record.GetCaption(kColType), file.GetFileTypeName());
  EXPECT_EQ(record.GetCaption(kColIcon), "");
  EXPECT_EQ(record.GetCaption(kColMark), "");

  // "unknown" is only the shown text: no hash is stored by reading the caption, and once
  // SetContentHash runs the same record shows the new value.
  EXPECT_EQ(record.GetCaption(kColHash), "unknown");
  // The long form adds the group's totals: two files of 300 bytes give "2 项，合计 600 字节".
  EXPECT_EQ(record.GetGroupCaption(kColHash, true), "文件 hash: unknown - 2 项，合计 600 字节");
  EXPECT_FALSE(file.HasContentHash());
  file.SetContentHash("1A2B3C4D");
  EXPECT_EQ(record.GetCaption(kColHash), "1A2B3C4D");
}

// The two names differ only in case and the heading shows the lower-case form; a time of -1 shows
// "unknown".
TEST_F(DupFileRecordTest, HeadingsHaveShortAndLongForms) {
  CDupGroup& group = AddGroup(m_list, {MakeFile("Photo.JPG", "/p", 300, -1), MakeFile("photo.jpg", "/q", 300, -1)});
  const CDupFileRecord record(&group.GetFiles()[0], 0, false);
  struct Case {
    int column;
    bool longForm;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {kColName, false, "名称：photo.jpg"},
      {kColName, true, "名称：photo.jpg - 2 项，合计 600 字节"},
      {kColSize, false, "大小：300 字节"},
      {kColSize, true, "大小：300 字节 - 2 项，合计 600 字节"},
      {kColModified, false, "已修改：unknown"},
      {kColModified, true, "已修改：unknown - 2 项，合计 600 字节"},
      {kColHash, false, "文件 hash: unknown"},
      {kColAllocated, false, "分配：4,096 字节"},
      {kColType, false, "文件类型：" + group.GetFiles()[0].GetFileTypeName()},
      {kColFolder, false, "文件夹：/p"},
  };
  for (const Case& c : cases) EXPECT_EQ(record.GetGroupCaption(c.column, c.longForm), c.expected) << c.column;
}

// Compare ranks by raw values, not captions: 900 ranks below 10000 even though the caption "900
// 字节" sorts after "10,000 字节" as text.
TEST_F(DupFileRecordTest, ComparisonsUseRawValues) {
  struct Case {
    int column;
    CDupFileInfo lower;
    CDupFileInfo higher;
  };
  CDupFileInfo marked = MakeFile("a", "/", 1);
  // A file with mark 1 ranks above an unmarked one.
  marked.SetMark(1);
  // "B.txt" is expected below "a.txt", as byte order puts 'B' before 'a'.
  const std::vector<Case> cases = {
      {kColSize, MakeFile("a", "/", 1024), MakeFile("a", "/", 5LL * 1024 * 1024 * 1024)},
      {kColSize, MakeFile("a", "/", 900), MakeFile("a", "/", 10000)},
      {kColAllocated, MakeFile("a", "/", 1), MakeFile("a", "/", 5LL * 1024 * 1024 * 1024)},
      {kColModified, MakeFile("a", "/", 1, -5), MakeFile("a", "/", 1, 0)},
      {kColModified, MakeFile("a", "/", 1, 1), MakeFile("a", "/", 1, 4102444800LL)},
      {kColName, MakeFile("B.txt", "/", 1), MakeFile("a.txt", "/", 1)},
      {kColMark, MakeFile("a", "/", 1), marked},
      {kColFolder, MakeFile("a", "/x", 1), MakeFile("a", "/y", 1)},
  };
  // Each case is taken by copy so the records can point at non-const files.
  for (Case c : cases) {
    const CDupFileRecord low(&c.lower, 0, false), high(&c.higher, 0, false);
    EXPECT_LT(CDupFileRecord::Compare(c.column, low, high), 0) << c.column;
    EXPECT_GT(CDupFileRecord::Compare(c.column, high, low), 0) << c.column;
    // A record compared with itself gives zero.
    EXPECT_EQ(CDupFileRecord::Compare(c.column, low, low), 0) << c.column;
  }
}

TEST_F(DupFileRecordTest, ColoursFollowAttributesAndMissingOrImportedFilesArePlain) {
  TempDir dir;
  // A name starting with a dot counts as hidden.
  dir.WriteFile(".hidden", "x");
  const COLORREF normal = CFileAttribColors::GetInstance().NormalColor();
  const COLORREF hidden = CFileAttribColors::GetInstance().HiddenColor();
  // The two colours must differ, or the checks below could not tell them apart.
  ASSERT_NE(normal, hidden);

  CDupFileInfo present = MakeFile(".hidden", dir.Path(), 1);
  // The file's folder does not exist, so there are no attributes to colour by and the normal
  // colour is expected.
  CDupFileInfo missing = MakeFile("gone.bin", dir.Path() + "/no-such-folder", 1);
  EXPECT_EQ(CDupFileRecord(&present, 0, false).GetTextColor(), hidden);
  EXPECT_EQ(CDupFileRecord(&missing, 0, false).GetTextColor(), normal);
  // With the third argument true the record gives no colour at all, even for the hidden file.
  EXPECT_FALSE(CDupFileRecord(&present, 0, true).GetTextColor().has_value());
}

TEST_F(DupFileRecordTest, LowerCaseNamesCoverNonAsciiLetters) {
  EXPECT_EQ(LowerCaseUtf8("README.TXT"), "readme.txt");
  // Non-ASCII capitals such as "Ä" are lowered too, and CJK characters pass unchanged.
  EXPECT_EQ(LowerCaseUtf8("ÄRGER.Txt"), "ärger.txt");
  EXPECT_EQ(LowerCaseUtf8("文件.TXT"), "文件.txt");
}
