// Marking in the results view: smart marking by time, by type, by position, by group and all, kept in the
// engine's records.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "results/ResultCommandIds.h"
#include "results/ResultNotices.h"
#include "tests/results/MarkingFixture.h"
#include "tests/results/ViewGrouping.h"

// In name grouping every duplicate group gets its own heading, so the list FillList builds shows
// as rows 0 heading, 1–2 first group, 3 heading, 4–5 second group, 6 heading, 7–9 third group; the
// row numbers below rely on this layout.
class MarkingViewTest : public MarkingFixture {
 protected:
  /** Two groups of one name (two headings), one group of another name with three files. */
  void FillList() {
    // The last argument is the modification time: each file differs except the first two x.dat
    // files, which share time 5 so the time-based marking can be checked on a tie.
    AddGroup(m_list, {MakeFile("same.txt", "/a", 300, 1), MakeFile("same.txt", "/b", 300, 2)});
    AddGroup(m_list, {MakeFile("same.txt", "/c", 500, 3), MakeFile("same.txt", "/d", 500, 4)});
    AddGroup(m_list, {MakeFile("x.dat", "/a", 700, 5), MakeFile("x.dat", "/b", 700, 5), MakeFile("x.dat", "/c", 700, 6)});
  }
};

TEST_F(MarkingViewTest, PositionMarkingWorksPerDuplicateGroupWhateverTheGrouping) {
  FillList();
  CPairhoundView& view = MakeView();
  struct Case {
    int groupColumn;
    bool first;
    std::vector<std::vector<int>> marks;
  };
  // The folder and size groupings split the headings differently from the duplicate groups, yet
  // every case expects the same marks, so position marking is counted inside each duplicate group.
  const std::vector<Case> cases = {
      {kColName, true, {{1, 0}, {1, 0}, {1, 0, 0}}},   {kColName, false, {{0, 1}, {0, 1}, {0, 1, 1}}},
      {-1, true, {{1, 0}, {1, 0}, {1, 0, 0}}},         {-1, false, {{0, 1}, {0, 1}, {0, 1, 1}}},
      {kColFolder, false, {{0, 1}, {0, 1}, {0, 1, 1}}}, {kColSize, true, {{1, 0}, {1, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    if (c.groupColumn < 0)
      Ungroup(view);
    else
      GroupByColumn(view, c.groupColumn);
    // Each case starts from the opposite marks: all 1 before "first", so the result {1,0} proves
    // the command also clears the rest of the group.
    SetMarks(c.first ? 1 : 0);
    c.first ? view.MarkFirstInGroups() : view.MarkAllButFirstInGroups();
    EXPECT_EQ(Marks(), c.marks) << "grouped by " << c.groupColumn << (c.first ? " first" : " all but first");
  }
}

TEST_F(MarkingViewTest, PositionMarkingFollowsDisplayOrderAndLeavesFilteredFilesAlone) {
  FillList();
  CPairhoundView& view = MakeView();
  // Folder descending shows /b before /a, /d before /c and /c before /b and /a, so the first shown
  // file is the last stored one: {0,1}, {0,1}, {0,0,1}.
  view.SortByColumn(kColFolder, Qt::DescendingOrder);
  view.MarkFirstInGroups();
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 1}, {0, 1}, {0, 0, 1}}));

  SetMarks(0);
  // A mark on an x.dat file, which the filter below hides, so the commands can be seen to leave it
  // alone.
  m_list.GetGroups()[2]->GetFiles()[0].SetMark(1);
  view.OnFilterEditExecute("same");
  // Only the same.txt files stay shown and the sort still puts /a after /b, so all-but-first marks
  // index 0 of the first two groups.
  view.MarkAllButFirstInGroups();
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{1, 0}, {1, 0}, {1, 0, 0}}));
  // Unmarking all reaches only the shown rows, so the hidden x.dat file keeps its mark.
  view.MarkAllRows(false);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {1, 0, 0}}));
}

TEST_F(MarkingViewTest, MarksLiveInTheEngineAndShowInTheMarkCell) {
  FillList();
  CPairhoundView& view = MakeView();
  CResultsModel& model = *view.Model();
  // Row 1 is the first file of the first group; ticking its mark cell writes the mark into that
  // file's record.
  ASSERT_TRUE(model.setData(model.index(1, kColMark), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model.RecordAt(1)->GetFile()->GetMark(), 1);
  view.MarkAllRows(true);
  // Releasing and repopulating rebuilds the rows from the list, so the ticks read below come from
  // the marks kept in the engine's files.
  view.ReleaseRecords();
  view.Populate();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.IsHeadingRow(row)) continue;
    EXPECT_EQ(model.data(model.index(row, kColMark), Qt::CheckStateRole).toInt(), Qt::Checked);
  }
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{1, 1}, {1, 1}, {1, 1, 1}}));
}

TEST_F(MarkingViewTest, GroupMarkingTouchesOnlyThatHeadingAlsoWhenCollapsed) {
  FillList();
  CPairhoundView& view = MakeView();
  CResultsModel& model = *view.Model();
  // Row 3 is the heading of the second group; collapsing it hides its files, yet marking by that
  // heading still reaches them.
  ASSERT_TRUE(model.IsHeadingRow(3));
  model.SetHeadingExpanded(3, false);
  view.MarkGroupRows(3, true);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}, {0, 0, 0}}));
  // Row 1 is a file row, not a heading, so this call changes nothing.
  view.MarkGroupRows(1, true);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {1, 1}, {0, 0, 0}}));
  view.MarkGroupRows(3, false);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {0, 0, 0}}));
}

TEST_F(MarkingViewTest, CollectedPathsAreTheMarkedDisplayedFilesInDisplayOrder) {
  FillList();
  CPairhoundView& view = MakeView();
  view.SortByColumn(kColFolder, Qt::DescendingOrder);
  SetMarks(1);
  // With folder descending the shown order is /b, /a then /d, /c; /b is unmarked and x.dat is
  // filtered out, which leaves /a, /d, /c.
  m_list.GetGroups()[0]->GetFiles()[1].SetMark(0);
  view.OnFilterEditExecute("same");
  std::vector<std::string> paths;
  view.CollectMarkedPaths(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"/a/same.txt", "/d/same.txt", "/c/same.txt"}));
}

TEST_F(MarkingViewTest, SmartMarkingCoversFilteredFilesAndShowsTheNoticeUntilSwitchedOff) {
  FillList();
  CPairhoundView& view = MakeView();
  view.OnFilterEditExecute("same");
  // Ticks "don't show again" and accepts a notice dialog; any other dialog is rejected.
  onDialog = [](QDialog& dialog) {
    auto* notice = qobject_cast<CNoticeDlg*>(&dialog);
    if (notice == nullptr) return int(QDialog::Rejected);
    notice->DontShowAgain()->setChecked(true);
    notice->accept();
    return int(QDialog::Accepted);
  };
  // Marking the older files marks time 1, time 3 and both time-5 files, the last group being one
  // the filter hides; this direction brings up no notice.
  view.SmartMark(false);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{1, 0}, {1, 0}, {1, 1, 0}}));
  EXPECT_EQ(dialogTitles, std::vector<std::string>{});
  // Marking the newer files replaces the earlier marks and brings up the notice.
  view.SmartMark(true);
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 1}, {0, 1}, {0, 0, 1}}));
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"精确标记通知"});
  // The ticked box was stored as 1, so the next call below shows no second notice.
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoSmartMarkingWarnings", 0), 1);
  view.SmartMark(true);
  EXPECT_EQ(dialogTitles.size(), 1u);
}

TEST_F(MarkingViewTest, QuickMarkCommandsKeepTheNewestOrTheOldestOfEveryGroup) {
  // Times 30, 10, 20 and 5, 5, 9: the second group has a tie for oldest.
  AddGroup(m_list, {MakeFile("a.txt", "/a", 10, 30), MakeFile("a.txt", "/b", 10, 10), MakeFile("a.txt", "/c", 10, 20)});
  AddGroup(m_list, {MakeFile("b.txt", "/a", 20, 5), MakeFile("b.txt", "/b", 20, 5), MakeFile("b.txt", "/c", 20, 9)});
  CPairhoundView& view = MakeView();
  ASSERT_TRUE(view.Action(ID_RESULTS_MARK_NEWER)->isEnabled());

  // "在每个组新的": the newer files are marked, the oldest (and any file of its time) kept.
  view.Action(ID_RESULTS_MARK_NEWER)->trigger();
  // The first group keeps time 10, giving {1,0,1}; the second keeps both time-5 files, giving
  // {0,0,1}. onDialog is unset, so the runner rejected the notice and the marking still went
  // ahead.
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{1, 0, 1}, {0, 0, 1}}));
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"精确标记通知"});
  // Every file row's mark cell must agree with its file's mark; heading rows have no record and
  // are skipped.
  for (int row = 0; row < view.Model()->rowCount(); ++row) {
    const CDupFileRecord* record = view.Model()->RecordAt(row);
    if (record == nullptr) continue;
    EXPECT_EQ(view.Model()->data(view.Model()->index(row, kColMark), Qt::CheckStateRole).toInt(),
              record->GetFile()->GetMark() != 0 ? Qt::Checked : Qt::Unchecked);
  }

  // "在每个组旧的": the older files are marked, the newest kept; earlier marks are replaced.
  view.Action(ID_RESULTS_MARK_OLDER)->trigger();
  // The newest are kept: 30 gives {0,1,1}, 9 gives {1,1,0}; marking the older files shows no
  // notice.
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 1, 1}, {1, 1, 0}}));
  EXPECT_EQ(dialogTitles.size(), 1u);
}

TEST_F(MarkingViewTest, ClosingTheNoticeUntickedStoresZero) {
  // The entry starts at 1 and is read with a default of 1, so reading 0 proves the rejected notice
  // wrote it.
  CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoSmartMarkingWarnings", 1);
  CNoticeDlg notice(kSmartMarkingNotice);
  notice.reject();
  EXPECT_EQ(CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoSmartMarkingWarnings", 1), 0);
  EXPECT_FALSE(CNoticeDlg::IsSuppressed(kSmartMarkingNotice));
}

TEST_F(MarkingViewTest, MarkingByTypeMarksHiddenFilesAndFocusesTheFirstShownOne) {
  FillList();
  CPairhoundView& view = MakeView();
  // The upper-case extension still matches x.dat; focus moves to /a/x.dat, the first shown of the
  // marked files.
  view.MarkFileType(".DAT");
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {1, 1, 1}}));
  const CDupFileRecord* focused = view.Model()->RecordAt(view.currentIndex().row());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->GetFile()->GetFullPath(), "/a/x.dat");

  view.MarkAllRows(false);
  view.OnFilterEditExecute("same");
  view.setCurrentIndex(view.Model()->index(1, kColName));
  // The x.dat files are hidden, so they are marked but none can take the focus, which stays on row
  // 1.
  view.MarkFileType(".dat");
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {1, 1, 1}}));
  EXPECT_EQ(view.currentIndex().row(), 1);
}

TEST_F(MarkingViewTest, MarkingTheListIsRefusedWhileAScanRuns) {
  FillList();
  CPairhoundView& view = MakeView();
  // The scanning query handed to the view in MakeView now answers true; both commands must leave
  // every mark at zero.
  m_scanning = true;
  view.SmartMark(false);
  view.MarkFileType(".dat");
  EXPECT_EQ(Marks(), (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {0, 0, 0}}));
}
