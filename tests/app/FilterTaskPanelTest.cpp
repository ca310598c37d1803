// Filters panel and project round trip: groups, links, and load then save leaving the project as it was.
#include <gtest/gtest.h>

#include <QDateTime>


#include "app/FilterMasksDlg.h"
#include "app/FilterModifiedDlg.h"
#include "app/FilterTaskPanel.h"
#include "app/PaneFoldersArray.h"
#include "app/TaskPanelGroup.h"
#include "tests/app/PaneTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

class FilterTaskPanelTest : public ::testing::Test, public ProjectFixture {};

TEST_F(FilterTaskPanelTest, GroupsHostThePagesAndOnlyTheMiddleOnesFold) {
  CFilterTaskPanel panel;
  const bool collapsible[] = {false, true, true, true, false};
  for (int i = 0; i < CFilterTaskPanel::kGroupCount; ++i) {
    EXPECT_EQ(panel.Group(i)->IsCollapsible(), collapsible[i]) << i;
    EXPECT_EQ(panel.Group(i)->IsExpanded(), !collapsible[i]) << i;
    panel.Group(i)->SetExpanded(false);
    EXPECT_EQ(panel.Group(i)->IsExpanded(), !collapsible[i]) << i;
  }
  EXPECT_EQ(panel.MasksPage()->GetHostItem(), panel.Group(0)->Body());
  EXPECT_EQ(panel.ModifiedPage()->GetHostItem(), panel.Group(1)->Body());
}

TEST_F(FilterTaskPanelTest, EachLinkEmitsItsCommandId) {
  CFilterTaskPanel panel;
  QList<int> ids;
  QObject::connect(&panel, &CFilterTaskPanel::LinkClicked, [&ids](int id) { ids << id; });
  for (int id : {32802, 32803, 32881}) EXPECT_TRUE(panel.ClickLink(id));
  EXPECT_EQ(ids, (QList<int>{32802, 32803, 32881}));
}

TEST_F(FilterTaskPanelTest, LoadThenSaveLeavesTheProjectFileByteForByte) {
  TempDir dir;
  CProjectSettings& project = Project();
  project.ScanPaths.Add("/home/user/照片", 1);
  project.ScanPaths.Add("/mnt/disk ? 2", 0);
  project.ExcludedPaths.Add("/proc", 1);
  CFilterCriteria& f = project.Filter;
  f.SearchMask = " *.jpg;~thumb*  ";
  f.MasksCaseSensitive = 1;
  f.SearchHiddenFilesFolders = 1;
  f.SearchSubFolders = 0;
  f.SkipZeroLengthFiles = 0;
  f.SizeMatchType = 5;
  f.FileSizeKb = 123456;
  f.DateMatchType = 5;
  f.FromTime = QDate(2022, 2, 3).startOfDay().toSecsSinceEpoch();
  f.ToTime = QDate(2022, 8, 9).endOfDay().toSecsSinceEpoch();
  project.Write(dir / "before.gmr");

  CPaneFoldersArray scan;
  CPaneFoldersArray excluded;
  CFilterTaskPanel panel;
  scan.SetPathList(&project.ScanPaths);
  excluded.SetPathList(&project.ExcludedPaths);
  scan.LoadFromSettings();
  excluded.LoadFromSettings();
  panel.LoadFromSettings();
  project.PanesLoaded = 1;
  scan.SaveToSettings(false);
  excluded.SaveToSettings(false);
  panel.SaveToSettings();
  project.Write(dir / "after.gmr");
  EXPECT_EQ(TempDir::ReadFile(dir / "after.gmr"), TempDir::ReadFile(dir / "before.gmr"));
  EXPECT_EQ(marks, 0);
}

}  // namespace
