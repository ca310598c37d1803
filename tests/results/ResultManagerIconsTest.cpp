// The result manager's file list: each file with its icon out of the one shared icon list.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QIcon>
#include <QTableView>
#include <vector>

#include "results/DupResultMgrDlg.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/TempDir.h"
#include "ui/SystemImageList.h"

namespace {

// The path column carries the icon the shared list holds for the path, as the results view does for its rows;
// the other columns carry none.
TEST(ResultManagerIcons, TheFileListShowsEachFileWithItsIconFromTheSharedIconList) {
  TempDir dir;
  const std::vector<CMarkedFile> files = {ScannedFile(dir.WriteFile("a.zzqq", "1")),
                                          ScannedFile(dir.WriteFile("b.txt", "2")),
                                          ScannedFile(dir.WriteFile("README", "3"))};
  CDupResultMgrDlg dialog(EResultMgrMode::Delete, files);
  const QAbstractItemModel& list = *dialog.FileList()->model();
  CSystemImageList& icons = CSystemImageList::GetInstance();
  ASSERT_EQ(list.rowCount(), 3);
  for (int row = 0; row < list.rowCount(); ++row) {
    const std::string& path = files[static_cast<size_t>(row)].path;
    const QIcon shown = list.index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(shown.isNull()) << path;
    EXPECT_EQ(shown.cacheKey(), icons.GetIcon(icons.GetIconIndex(path, true)).cacheKey()) << path;
    EXPECT_TRUE(list.index(row, 1).data(Qt::DecorationRole).isNull()) << path;
  }
}

}  // namespace
