// Grouping by owner and the text filter on every cell, through the view: the rows each owner and each text
// gather, and a stop of that work, which leaves the view as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QHeaderView>
#include <QString>
#include <map>
#include <set>

#include "platform/FileOwner.h"
#include "results/BackgroundTask.h"
#include "tests/results/MarkingFixture.h"
#include "tests/support/TempDir.h"

namespace {

/** The text of every row shown, headings marked with "#", files as their paths. */
std::vector<std::string> ShownRows(const CPairhoundView& view) {
  // Headings are marked with '#' and files appear as full paths, in the order shown, so equality
  // also checks order.
  std::vector<std::string> rows;
  const CResultsModel& model = *view.Model();
  for (int row = 0; row < model.rowCount(); ++row)
    rows.push_back(model.IsHeadingRow(row) ? std::string("#").append(model.HeadingCaption(row).toStdString())
                                           : model.RecordAt(row)->GetFile()->GetFullPath());
  return rows;
}

/** The paths of the files under each heading, by the heading's text. */
std::map<std::string, std::set<std::string>> FilesByHeading(const CPairhoundView& view) {
  std::map<std::string, std::set<std::string>> files;
  const CResultsModel& model = *view.Model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (!model.IsHeadingRow(row)) continue;
    std::set<std::string>& under = files[model.HeadingCaption(row).toStdString()];
    // HeadingRecords gives indices into Records(), the files gathered under that heading.
    for (const uint32_t record : model.HeadingRecords(row))
      under.insert(model.Records()[record].GetFile()->GetFullPath());
  }
  return files;
}

std::set<std::string> ShownPaths(const CPairhoundView& view) {
  std::set<std::string> paths;
  // DisplayOrder indexes Records(). The set ignores order, and headings do not appear in it.
  for (const uint32_t record : view.Model()->DisplayOrder())
    paths.insert(view.Model()->Records()[record].GetFile()->GetFullPath());
  return paths;
}

/** Puts the file system's owner look-up back however a test ends. */
struct OwnerLookupGuard {
  // Passing nullptr puts back the file system's look-up, even when a test fails midway.
  ~OwnerLookupGuard() { CDupFileInfo::SetOwnerLookup(nullptr); }
};

/** Lets the slow work of the view stop at its first look, for the life of the object. */
struct StopAtFirstLook {
  StopAtFirstLook() {
    // Every check answers "stop", so the first check ends the work.
    CTaskProgress::SetStopCheck([](size_t) { return true; });
  }
  // An empty function takes the stop check away.
  ~StopAtFirstLook() { CTaskProgress::SetStopCheck({}); }
};

class SlowArrangementTest : public MarkingFixture {
 protected:
  // Each test starts with the file system's look-up and with the filter on names only.
  void SetUp() override {
    MarkingFixture::SetUp();
    CDupFileInfo::SetOwnerLookup(nullptr);
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(1);
  }
  void TearDown() override { CGeneralSettings::GetInstance().SetFilterFilenameOnly(1); }

  /** Pairs of real files in three folders, some given to other owners when the tests may do so. */
  void FillWithRealFiles() {
    // Only root may give files to other owners; otherwise every file keeps the tests' own owner.
    const bool root = ::geteuid() == 0;
    for (int g = 0; g < 6; ++g) {
      std::vector<CDupFileInfo> files;
      for (int copy = 0; copy < 2; ++copy) {
        // Copy 0 lies in photos; copy 1 lies in backup for odd groups and 相册 for even ones.
        const std::string subfolder = copy == 0 ? "photos" : (g % 2 ? "backup" : "相册");
        std::string name = "pic";
        name.append(std::to_string(g)).append(".jpg");
        // Every file holds the four bytes "same", matching the size 4 given to MakeFile.
        const std::string path = m_dir.WriteFile(subfolder + "/" + name, "same");
        // Group 1 goes to another owner entirely, and group 2's second copy to an id with no
        // account.
        if (root && g == 1) {
          EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        if (root && g == 2 && copy == 1) {
          EXPECT_EQ(::chown(path.c_str(), 54321, 54321), 0);  // an owner without an account
        }
        files.push_back(MakeFile(name, m_dir / subfolder, 4));
      }
      AddGroup(m_list, files);
    }
    // A pair with no files on disk, whose owner text comes out as "unknown".
    AddGroup(m_list, {MakeFile("gone.jpg", m_dir / "photos", 4), MakeFile("gone.jpg", m_dir / "backup", 4)});
  }

  /** Forgets every owner looked up, so that the next grouping by owner asks the file system again. */
  void ForgetOwners() {
    // An empty CSharedText clears the owner stored on the file.
    for (const auto& group : m_list.GetGroups())
      for (CDupFileInfo& file : group->GetFiles()) file.SetOwner(CSharedText());
  }

  TempDir m_dir;
  OwnerLookupGuard m_ownerLookup;
};

TEST_F(SlowArrangementTest, GroupingByOwnerGathersTheFilesOfEachOwnerUnderOneHeading) {
  FillWithRealFiles();
  CPairhoundView& view = MakeView();
  ForgetOwners();  // the first showing sized the owner column to the owners of the rows on the screen

  // A click on the owner header groups by owner, because grouping follows the sorted column here.
  emit view.header()->sectionClicked(kColOwner);

  EXPECT_EQ(view.Model()->GroupColumn(), kColOwner);
  std::map<std::string, std::set<std::string>> expected;
  for (const auto& group : m_list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles())
      expected["属主：" + GetFileOwnerText(file.GetFullPath(), false)].insert(file.GetFullPath());
  EXPECT_EQ(FilesByHeading(view), expected);
  EXPECT_TRUE(expected.contains("属主：unknown")) << "the vanished files";
  if (::geteuid() == 0) {
    EXPECT_EQ(expected.size(), 3u) << "the tests' own owner, nobody, and unknown";
  }
  // The headings follow the owner texts' byte order.
  std::vector<std::string> headings;
  for (const std::string& row : ShownRows(view))
    if (row.front() == '#') headings.push_back(row.substr(1));
  // std::string compares bytes, so this checks byte order of the headings.
  EXPECT_TRUE(std::is_sorted(headings.begin(), headings.end()));
  EXPECT_EQ(headings.size(), expected.size());
}

TEST_F(SlowArrangementTest, TheFilterOnEveryCellFindsWhatEachCellsTextHoldsInAnyLetterCase) {
  // Owners beyond ASCII, from the look-up the tests put in place of the file system's.
  CDupFileInfo::SetOwnerLookup([](const std::string& path) -> std::optional<std::string> {
    if (path.find("/srv/") == 0) return std::string("Группа\\Пользователь");
    return std::string("staff\\ann");
  });
  AddGroup(m_list, {MakeFile("ÄRGER.txt", "/home/ann/Documents", 300), MakeFile("ärger.TXT", "/srv/备份/文件夹", 300)});
  AddGroup(m_list, {MakeFile("ＡＢＣ.dat", "/home/ann/全角", 2048), MakeFile("Straße.dat", "/srv/old", 2048)});
  AddGroup(m_list, {MakeFile("bad\xFF name.bin", "/home/ann/raw", 7), MakeFile("Kelvin\xE2\x84\xAA.bin", "/srv/K", 7)});
  CDupFileInfo hashed = MakeFile("report.PDF", "/home/ann/Documents", 9);
  hashed.SetContentHash("0123456789ABCDEF0123456789ABCDEF");
  AddGroup(m_list, {hashed, MakeFile("Report.pdf", "/home/ann/相册 2019", 9)});
  CPairhoundView& view = MakeView();

  struct Case {
    int nameOnly;
    const char* filter;
    std::set<std::string> shown;
  };
  // "STRASSE" finds nothing, because lowering does not turn ß into ss. The Kelvin sign lowers to
  // k, and full-width letters lower to full-width. In the name-only cases folder text like
  // "documents" finds nothing. "UNKNOWN" matches every file except the one given a content hash.
  const std::vector<Case> cases = {
      {1, "Ärger", {"/home/ann/Documents/ÄRGER.txt", "/srv/备份/文件夹/ärger.TXT"}},
      {1, "ａｂｃ", {"/home/ann/全角/ＡＢＣ.dat"}},
      {1, "STRASSE", {}},
      {1, "straße", {"/srv/old/Straße.dat"}},
      {1, "kelvink", {"/srv/K/Kelvin\xE2\x84\xAA.bin"}},
      {1, "BAD", {"/home/ann/raw/bad\xFF name.bin"}},
      {1, "documents", {}},
      {0, "documents", {"/home/ann/Documents/ÄRGER.txt", "/home/ann/Documents/report.PDF"}},
      {0, "文件夹", {"/srv/备份/文件夹/ärger.TXT"}},
      {0, "全角", {"/home/ann/全角/ＡＢＣ.dat"}},
      {0, "相册 2019", {"/home/ann/相册 2019/Report.pdf"}},
      {0, "пользователь", {"/srv/备份/文件夹/ärger.TXT", "/srv/old/Straße.dat", "/srv/K/Kelvin\xE2\x84\xAA.bin"}},
      {0,
       "STAFF\\ANN",
       {"/home/ann/Documents/ÄRGER.txt", "/home/ann/全角/ＡＢＣ.dat", "/home/ann/raw/bad\xFF name.bin",
        "/home/ann/Documents/report.PDF", "/home/ann/相册 2019/Report.pdf"}},
      {0, "abcdef0123", {"/home/ann/Documents/report.PDF"}},
      {0,
       "UNKNOWN",
       {"/home/ann/Documents/ÄRGER.txt", "/srv/备份/文件夹/ärger.TXT", "/home/ann/全角/ＡＢＣ.dat",
        "/srv/old/Straße.dat", "/home/ann/raw/bad\xFF name.bin", "/srv/K/Kelvin\xE2\x84\xAA.bin",
        "/home/ann/相册 2019/Report.pdf"}},
      {0, "2,048 字节", {"/home/ann/全角/ＡＢＣ.dat", "/srv/old/Straße.dat"}},
      {0,
       "4,096 字节",
       {"/home/ann/Documents/ÄRGER.txt", "/srv/备份/文件夹/ärger.TXT", "/home/ann/全角/ＡＢＣ.dat",
        "/srv/old/Straße.dat", "/home/ann/raw/bad\xFF name.bin", "/srv/K/Kelvin\xE2\x84\xAA.bin",
        "/home/ann/Documents/report.PDF", "/home/ann/相册 2019/Report.pdf"}},
      {0, "PDF", {"/home/ann/Documents/report.PDF", "/home/ann/相册 2019/Report.pdf"}},
      {0, "\xFF", {"/home/ann/raw/bad\xFF name.bin"}},  // both sides lowered as Unicode: U+FFFD
      {0, "zzz", {}},
  };
  // Each filter is applied and kept as the view's filter text, whatever it finds.
  for (const Case& c : cases) {
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(c.nameOnly);
    view.OnFilterEditExecute(QString::fromUtf8(c.filter));
    EXPECT_EQ(ShownPaths(view), c.shown) << c.filter << " name only " << c.nameOnly;
    EXPECT_EQ(view.TextFilter(), QString::fromUtf8(c.filter));
  }
  // Every row shown is one whose cell texts, lowered as Unicode text, hold the lowered filter.
  for (const Case& c : cases) {
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(c.nameOnly);
    view.OnFilterEditExecute(QString::fromUtf8(c.filter));
    const QString filter = QString::fromUtf8(c.filter).toLower();
    std::set<std::string> expected;
    for (const CDupFileRecord& record : view.Model()->Records()) {
      bool contains = false;
      for (int column = kColName; column <= (c.nameOnly ? kColName : kColFolder); ++column)
        contains = contains || QString::fromStdString(record.GetCaption(column)).toLower().contains(filter);
      if (contains) expected.insert(record.GetFile()->GetFullPath());
    }
    EXPECT_EQ(ShownPaths(view), expected) << c.filter << " name only " << c.nameOnly;
  }
}

TEST_F(SlowArrangementTest, AStoppedGroupingByOwnerOrFilterOnEveryCellLeavesTheViewAsItWas) {
  FillWithRealFiles();
  CPairhoundView& view = MakeView();
  // "PIC" matches the 12 real files, 6 groups of 2, and not the gone.jpg pair.
  view.OnFilterEditExecute("PIC");
  const std::vector<std::string> before = ShownRows(view);
  ASSERT_EQ(view.Model()->GroupColumn(), kColName);
  ASSERT_EQ(view.Model()->DisplayedRecordCount(), 12);

  {
    // From here on, each slow arrangement stops at its first look.
    const StopAtFirstLook stop;
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(0);
    // The stopped filter keeps the old text "PIC" and the same rows.
    view.OnFilterEditExecute("photos");
    EXPECT_EQ(view.TextFilter(), QStringLiteral("PIC"));
    EXPECT_EQ(ShownRows(view), before);
    view.SetTextFilter("backup");
    EXPECT_EQ(view.TextFilter(), QStringLiteral("PIC"));
    // No action is recorded for a filter that was not set.
    EXPECT_TRUE(m_actions.calls.empty()) << "no filter notice for a filter that was not set";
    EXPECT_EQ(ShownRows(view), before);

    CGeneralSettings::GetInstance().SetFilterFilenameOnly(1);
    ForgetOwners();
    // A stopped grouping leaves the group column, its order and the sort indicator on the name
    // column.
    emit view.header()->sectionClicked(kColOwner);
    EXPECT_EQ(view.Model()->GroupColumn(), kColName);
    EXPECT_EQ(view.Model()->GroupOrder(), Qt::AscendingOrder);
    EXPECT_EQ(view.header()->sortIndicatorSection(), kColName);
    EXPECT_EQ(ShownRows(view), before);

    ForgetOwners();
    // Sorting from the header menu is stopped the same way.
    view.SortByHeaderMenu(kColOwner, Qt::DescendingOrder);
    EXPECT_EQ(view.Model()->GroupColumn(), kColName);
    EXPECT_EQ(view.Model()->GroupOrder(), Qt::AscendingOrder);
    EXPECT_EQ(ShownRows(view), before);

    // With grouping no longer following the sort, the click only sorts. When stopped, SortColumn
    // stays −1.
    view.SetGroupBySortedCol(false);
    ForgetOwners();
    emit view.header()->sectionClicked(kColOwner);
    EXPECT_EQ(view.Model()->SortColumn(), -1);
    EXPECT_EQ(view.header()->sortIndicatorSection(), kColName);
    EXPECT_EQ(ShownRows(view), before);
  }

  // Let go on, the same commands do what they say.
  CGeneralSettings::GetInstance().SetFilterFilenameOnly(0);
  view.OnFilterEditExecute("photos");
  EXPECT_EQ(view.TextFilter(), QStringLiteral("photos"));
  // Seven files have "photos" in a cell: the six copies in photos plus the gone.jpg there.
  EXPECT_EQ(view.Model()->DisplayedRecordCount(), 7);
  emit view.header()->sectionClicked(kColOwner);
  EXPECT_EQ(view.Model()->SortColumn(), kColOwner);
  // Turning grouping by the sorted column back on groups by owner, the column just sorted.
  view.SetGroupBySortedCol(true);
  EXPECT_EQ(view.Model()->GroupColumn(), kColOwner);
  EXPECT_EQ(view.header()->sortIndicatorSection(), kColOwner);
  EXPECT_NE(FilesByHeading(view).size(), 0u);
}

TEST_F(SlowArrangementTest, ManyRowsSharedOutAmongThreadsShowWhatALookAtEachRowShows) {
  const auto ownerOf = [](const std::string& path) -> std::string {
    const char* owners[] = {"staff\\ann", "Группа\\Пользователь", "wheel\\root"};
    // The owner depends only on the folder, hashed into one of three owners, so both look-ups of a
    // path agree.
    return owners[std::hash<std::string>()(path.substr(0, path.rfind('/'))) % 3];
  };
  CDupFileInfo::SetOwnerLookup(
      [ownerOf](const std::string& path) -> std::optional<std::string> { return ownerOf(path); });
  for (int g = 0; g < 3000; ++g) {
    std::string name = g % 3 == 0 ? "IMG_" : (g % 3 == 1 ? "img_" : "照片_");
    name.append(std::to_string(g)).append(g % 2 ? ".JPG" : ".jpg");
    std::string first = "/data/相册 ", second = "/data/Album ";
    // The first copies spread over 40 folders and the second over 37, so owners and folder texts
    // vary across the 6000 rows.
    first.append(std::to_string(g % 40));
    second.append(std::to_string(g % 37));
    AddGroup(m_list, {MakeFile(name, first, 1000 + g), MakeFile(name, second, 1000 + g)});
  }
  CPairhoundView& view = MakeView();
  ForgetOwners();

  // 6000 rows are enough for the work to be shared among threads; the headings must match a plain
  // look at each file.
  emit view.header()->sectionClicked(kColOwner);
  std::map<std::string, std::set<std::string>> expected;
  for (const auto& group : m_list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles())
      expected["属主：" + ownerOf(file.GetFullPath())].insert(file.GetFullPath());
  EXPECT_EQ(FilesByHeading(view), expected);

  struct Case {
    int nameOnly;
    const char* filter;
  };
  for (const Case& c : {Case{1, "img_29"}, Case{0, "ALBUM 1"}, Case{0, "пользователь"}, Case{0, "照片_1"},
                        Case{0, "相册 3"}, Case{0, "2,99"}}) {
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(c.nameOnly);
    view.OnFilterEditExecute(QString::fromUtf8(c.filter));
    const QString filter = QString::fromUtf8(c.filter).toLower();
    std::set<std::string> wanted;
    for (const CDupFileRecord& record : view.Model()->Records()) {
      bool contains = false;
      for (int column = kColName; column <= (c.nameOnly ? kColName : kColFolder); ++column)
        contains = contains || QString::fromStdString(record.GetCaption(column)).toLower().contains(filter);
      if (contains) wanted.insert(record.GetFile()->GetFullPath());
    }
    // Each filter must find something, so an empty result cannot pass by agreeing with an empty
    // expectation.
    EXPECT_FALSE(wanted.empty()) << c.filter;
    EXPECT_EQ(ShownPaths(view), wanted) << c.filter << " name only " << c.nameOnly;
  }
}

}  // namespace
