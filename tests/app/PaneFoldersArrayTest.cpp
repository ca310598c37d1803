// Folder pane: load without write-back, the list commands, ticking, adding by browse and drop.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "app/PaneFoldersArray.h"
#include "platform/FileUtil.h"
#include "platform/WinRegistry.h"
#include "tests/app/PaneTestSupport.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

// A pane that takes drops as from the desktop.
class TestPane : public CPaneFoldersArray {
 public:
  using CPaneFoldersArray::dragEnterEvent;
  using CPaneFoldersArray::dropEvent;
};

// ProjectFixture resets the shared project before the pane is built and counts every modified mark
// as marks.
class PaneFoldersArrayTest : public ::testing::Test, public ProjectFixture {
 protected:
  PaneFoldersArrayTest() {
    // Only "/d" gets flag 0, so the list starts with four ticked lines and one unticked at row 3.
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"}) Project().ScanPaths.Add(path, path[1] == 'd' ? 0 : 1);
    pane.SetPathList(&Project().ScanPaths);
    // Each caption signal is counted, so a test can check how many times the pane announced new
    // captions.
    QObject::connect(&pane, &CPaneFoldersArray::PaneCaptionsChanged, [this] { ++captionUpdates; });
  }
  QStringList Lines() const {
    QStringList lines;
    for (int row = 0; row < pane.List()->count(); ++row) lines << pane.List()->item(row)->text();
    return lines;
  }
  // Paths and Flags read the project rather than the widget, proving each change reached the
  // settings.
  std::vector<std::string> Paths() const { return Project().ScanPaths.Paths(); }
  std::vector<uint32_t> Flags() const { return Project().ScanPaths.Flags(); }

  CFakePrompts prompts;
  TestPane pane;
  int captionUpdates = 0;
};

TEST_F(PaneFoldersArrayTest, LoadShowsTheListAndWritesNothingBack) {
  // With panes loaded, any write-back during loading would show up as a mark.
  Project().PanesLoaded = 1;
  const CPathList before = Project().ScanPaths;
  pane.LoadFromSettings();
  EXPECT_EQ(Lines(), (QStringList{"/a", "/b", "/c", "/d", "/e"}));
  // Row 3 is "/d", whose flag 0 shows unticked; row 4 has flag 1 and shows ticked.
  EXPECT_EQ(pane.List()->item(3)->checkState(), Qt::Unchecked);
  EXPECT_EQ(pane.List()->item(4)->checkState(), Qt::Checked);
  EXPECT_TRUE(Project().ScanPaths == before);
  EXPECT_EQ(marks, 0);
  EXPECT_EQ(captionUpdates, 1);
  // Four of the five folders are ticked, so four are counted.
  EXPECT_EQ(pane.CountEnabled(), 4);
}

TEST_F(PaneFoldersArrayTest, LoadThenSaveRoundTripsTheListExactly) {
  // Rows 5 to 8 hold a name with question marks, one with spaces, one that is not UTF-8 and one
  // with a cut character.
  Project().ScanPaths.Add("/with ? mark?7", 0);
  Project().ScanPaths.Add("/名字 带空格 ", 1);
  Project().ScanPaths.Add("/bad\xff/x", 1);     // not UTF-8
  Project().ScanPaths.Add("/cut\xe5\x90", 0);  // a character cut short
  const CPathList before = Project().ScanPaths;
  pane.LoadFromSettings();
  // Undecodable bytes are shown through QFile::decodeName, so the line's text matches that
  // decoding.
  EXPECT_EQ(Lines()[7], QFile::decodeName("/bad\xff/x"));
  pane.SaveToSettings(false);
  // After load and save the list, including the broken byte sequences, must be byte-identical.
  EXPECT_TRUE(Project().ScanPaths == before);
  EXPECT_EQ(marks, 0);

  // Lines moved and ticked by the user keep their bytes too.
  pane.List()->setCurrentRow(7);
  // Row 7 moves to row 6; ticking row 8 then sets its flag to 1 while its raw bytes stay as they
  // were.
  pane.OnPathMoveUp();
  pane.List()->item(8)->setCheckState(Qt::Checked);
  EXPECT_EQ(Paths()[6], "/bad\xff/x");
  EXPECT_EQ(Paths()[8], "/cut\xe5\x90");
  EXPECT_EQ(Flags()[8], 1u);
}

// selected is the row chosen before the command; paths, flags and selectedAfter are what must
// follow.
struct CommandCase {
  const char* name;
  int selected;
  int command;
  std::vector<std::string> paths;
  std::vector<uint32_t> flags;
  int selectedAfter;
};

// In "unticked up", row 3 ("/d", flag 0) swaps with "/c", its flag travels with it, and the
// selection follows to row 2; moving the first line up or the last one down changes nothing but is
// still enabled.
TEST_F(PaneFoldersArrayTest, CommandsChangeTheListAndTheProjectFollows) {
  const CommandCase cases[] = {
      {"delete the third", 2, CPaneFoldersArray::ID_PATH_DELETE, {"/a", "/b", "/d", "/e"}, {1, 1, 0, 1}, 0},
      {"first up", 0, CPaneFoldersArray::ID_PATH_MOVE_UP, {"/a", "/b", "/c", "/d", "/e"}, {1, 1, 1, 0, 1}, 0},
      {"last down", 4, CPaneFoldersArray::ID_PATH_MOVE_DOWN, {"/a", "/b", "/c", "/d", "/e"}, {1, 1, 1, 0, 1}, 4},
      {"unticked up", 3, CPaneFoldersArray::ID_PATH_MOVE_UP, {"/a", "/b", "/d", "/c", "/e"}, {1, 1, 0, 1, 1}, 2},
      {"first down", 0, CPaneFoldersArray::ID_PATH_MOVE_DOWN, {"/b", "/a", "/c", "/d", "/e"}, {1, 1, 1, 0, 1}, 1},
  };
  Project().PanesLoaded = 1;
  const CPathList start = Project().ScanPaths;
  for (const CommandCase& c : cases) {
    // Each case starts again from the original five folders, reloaded into the pane.
    Project().ScanPaths = start;
    pane.LoadFromSettings();
    pane.List()->setCurrentRow(c.selected);
    ASSERT_TRUE(pane.Action(c.command)->isEnabled()) << c.name;
    pane.Action(c.command)->trigger();
    EXPECT_EQ(Paths(), c.paths) << c.name;
    EXPECT_EQ(Flags(), c.flags) << c.name;
    EXPECT_EQ(pane.List()->currentRow(), c.selectedAfter) << c.name;
  }
}

// Without a current row, deleting or moving a line is disabled, while removing all stays enabled.
TEST_F(PaneFoldersArrayTest, CommandsNeedingALineAreDisabledWithoutSelection) {
  pane.LoadFromSettings();
  EXPECT_FALSE(pane.Action(CPaneFoldersArray::ID_PATH_DELETE)->isEnabled());
  EXPECT_FALSE(pane.Action(CPaneFoldersArray::ID_PATH_MOVE_UP)->isEnabled());
  EXPECT_TRUE(pane.Action(CPaneFoldersArray::ID_PATH_DELETE_ALL)->isEnabled());
  pane.List()->setCurrentRow(1);
  EXPECT_TRUE(pane.Action(CPaneFoldersArray::ID_PATH_DELETE)->isEnabled());
}

TEST_F(PaneFoldersArrayTest, TickingFollowsAtOnceAndMarksOnlyOncePanesAreLoaded) {
  for (const int loaded : {0, 1}) {
    marks = 0;
    // Loading happens with panes not yet loaded, then the flag is set to the case's value before
    // the tick changes.
    Project().PanesLoaded = 0;
    pane.LoadFromSettings();
    Project().PanesLoaded = loaded;
    pane.List()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Flags(), (std::vector<uint32_t>{0, 1, 1, 0, 1})) << loaded;
    EXPECT_EQ(pane.CountEnabled(), 3);
    // A tick change marks the project once only when panes are loaded: 0 marks for loaded 0, 1 for
    // loaded 1.
    EXPECT_EQ(marks, loaded);
    pane.List()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(pane.CountEnabled(), 4);
  }
}

TEST_F(PaneFoldersArrayTest, RemoveAllAsksFirst) {
  Project().PanesLoaded = 1;
  pane.LoadFromSettings();
  // Answering No leaves all five folders and makes no mark; Yes clears the list and the widget and
  // marks once.
  prompts.Answer(QMessageBox::No);
  pane.OnPathDeleteAll();
  EXPECT_EQ(Paths().size(), 5u);
  EXPECT_EQ(marks, 0);
  prompts.Answer(QMessageBox::Yes);
  pane.OnPathDeleteAll();
  EXPECT_TRUE(Paths().empty());
  EXPECT_EQ(pane.List()->count(), 0);
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(pane.CountEnabled(), 0);
}

TEST_F(PaneFoldersArrayTest, BrowsedFolderIsAppendedTickedAndRemembered) {
  TempDir dir;
  std::filesystem::create_directories(dir / "new");
  Project().PanesLoaded = 1;
  pane.LoadFromSettings();
  // The chosen folder carries a trailing slash: the list stores it without one, while the
  // remembered start keeps it as chosen.
  prompts.folderPath = QString::fromStdString(dir / "new") + "/";
  pane.OnPathNew();
  EXPECT_EQ(prompts.folderTitles.back(), QStringLiteral("选择文件夹或输入路径目录以编辑框 (完全支持 UNC 网络路径)"));
  EXPECT_EQ(Paths().back(), dir / "new");
  EXPECT_EQ(Flags().back(), 1u);
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, CPaneFoldersArray::kLastBrowseFolder, ""),
            dir / "new" + "/");

  // A second add of the same folder is refused with a message naming it, leaving six folders.
  pane.OnPathNew();  // the same folder again
  EXPECT_EQ(prompts.messages.back().text,
            QString("'%1' 已经存在于路径列表。").arg(QString::fromStdString(dir / "new")));
  EXPECT_EQ(Paths().size(), 6u);

  prompts.folderPath = QString::fromStdString(dir / "missing");
  pane.OnPathNew();
  EXPECT_EQ(prompts.messages.back().text, "指定路径无效。");
  // An empty answer stands for cancelling the chooser and adds nothing; marks stay at the one from
  // the first add.
  prompts.folderPath.clear();
  pane.OnPathNew();
  EXPECT_EQ(Paths().size(), 6u);
  EXPECT_EQ(marks, 1);
}

TEST_F(PaneFoldersArrayTest, AFolderOnTheNetworkIsAddedButNotRememberedAsTheNextBrowseStart) {
  TempDir dir;
  for (const char* folder : {"local", "unc", "share/photos", "share/disk"})
    std::filesystem::create_directories(dir / folder);
  // The link points into the NFS share, so a folder reached through it counts as on the network
  // too.
  std::filesystem::create_directory_symlink(dir / "share/photos", dir / "link");
  // The share is an NFS mount; a local disk is mounted inside it.
  const std::string table = dir.WriteFile("mounts",
                                          "/dev/sda1 / ext4 rw 0 0\n"
                                          "server:/export " +
                                              dir / "share" +
                                              " nfs4 rw 0 0\n"
                                              "/dev/sdb1 " +
                                              dir / "share/disk" + " ext4 rw 0 0\n");
  // The pane reads this table instead of the system's, so the share and the local disk inside it
  // are defined here.
  pane.SetMountTableFile(table);
  pane.LoadFromSettings();
  const struct {
    std::string chosen;
    std::string added;
    bool remembered;
  } cases[] = {
      {dir / "local", dir / "local", true},
      {std::string(1, '/').append(dir / "unc"), dir / "unc", false},  // "//tmp/...": a "//server/share" path
      {dir / "share/photos", dir / "share/photos", false},
      {dir / "link", dir / "link", false},  // a link to a folder of the share
      {dir / "share/disk", dir / "share/disk", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Resetting the remembered folder before each case shows whether this add replaced it.
    CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CPaneFoldersArray::kLastBrowseFolder, "/before");
    prompts.folderPath = QString::fromStdString(c.chosen);
    pane.OnPathNew();
    EXPECT_EQ(Paths().back(), c.added);
    EXPECT_EQ(CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, CPaneFoldersArray::kLastBrowseFolder, ""),
              c.remembered ? c.chosen : "/before");
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PaneFoldersArrayTest, FolderDifferingOnlyInCaseIsADifferentFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  // Both folders are added without a message, so the duplicate check compares names
  // case-sensitively.
  std::filesystem::create_directories(dir / "Data");
  pane.LoadFromSettings();
  EXPECT_TRUE(pane.AddPath(QString::fromStdString(dir / "data")));
  EXPECT_TRUE(pane.AddPath(QString::fromStdString(dir / "Data")));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PaneFoldersArrayTest, BrowseStartsInDocumentsWhenTheLastFolderIsGone) {
  std::string gone;
  {
    TempDir dir;
    gone = dir.Path();
  }
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, CPaneFoldersArray::kLastBrowseFolder, gone);
  TempDir home;
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // HOME points at an empty folder, so the documents folder is looked up there.
  setenv("HOME", home.Path().c_str(), 1);
  pane.OnPathNew();  // no documents folder either: the value read stays
  EXPECT_EQ(prompts.folderStarts.back().toStdString(), gone);
  std::filesystem::create_directories(home / "Documents");
  pane.OnPathNew();
  EXPECT_EQ(prompts.folderStarts.back().toStdString(), home / "Documents");
  // HOME is restored so later tests see the original value.
  setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(PaneFoldersArrayTest, DroppedFoldersAreAddedAndFilesIgnored) {
  TempDir dir;
  std::filesystem::create_directories(dir / "dropped");
  const std::string file = dir.WriteFile("file.txt", "x");
  pane.LoadFromSettings();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "dropped")), QUrl::fromLocalFile(QString::fromStdString(file))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  pane.dragEnterEvent(&enter);
  // The drag is accepted because at least one URL is a folder.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  pane.dropEvent(&drop);
  // Only the folder is appended, giving six lines; the file is passed over.
  EXPECT_EQ(Paths().size(), 6u);
  EXPECT_EQ(Paths().back(), dir / "dropped");
}

TEST_F(PaneFoldersArrayTest, LineToolTipIsTheWholePath) {
  // A 301-character path checks that the tooltip holds the whole path, not a shortened one.
  const std::string longPath = "/" + std::string(300, 'x');
  Project().ScanPaths.Add(longPath, 1);
  pane.LoadFromSettings();
  EXPECT_EQ(pane.List()->item(5)->toolTip().toStdString(), longPath);
}

}  // namespace
