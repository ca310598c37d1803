// The view lets go of the previous results before a new scan frees them.
#include <gtest/gtest.h>

#include "engine/FolderEnumThread.h"
#include "engine/ProjectSettings.h"
#include "results/PairhoundView.h"
#include "results/ResultsModel.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ScanHandOver, StartingAScanEmptiesTheViewBeforeTheListIsReset) {
  TempDir dir;
  dir.WriteFile("a.txt", "x");
  CProjectSettings project;
  project.SetDefaults();
  project.ScanPaths.RemoveAll();
  project.ExcludedPaths.RemoveAll();
  project.ScanPaths.Add(dir.Path(), 1);
  CDupList list;
  AddGroup(list, {MakeFile("a.txt", "/old", 10), MakeFile("b.txt", "/old", 10)});

  CPairhoundView view(nullptr, &list);
  view.Populate();
  ASSERT_GT(view.Model()->rowCount(), 0);

  CFolderEnumThread thread(project, list);
  ASSERT_TRUE(thread.CreateThread());
  // No event is pumped: the view must have dropped its rows by the time StartScan resets the list.
  ASSERT_TRUE(thread.StartScan());
  EXPECT_EQ(view.Model()->rowCount(), 0);
  EXPECT_EQ(list.GetGroupCount(), 0u);
  thread.Shutdown();
}

}  // namespace
