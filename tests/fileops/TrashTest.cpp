// Deleting to the trash: the file goes to the freedesktop trash, and a file that cannot go there stays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/DupList.h"
#include "fileops/DeleteMarkedAction.h"
#include "fileops/TrashBin.h"
#include "platform/RegularFile.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TestDesktop.h"

namespace {

/** The process's trash lives in the private desktop's data folder (GIO reads the folders once). */
const std::string& TrashHome() { return test_desktop::Home(); }

// A trashed file's content is found under Trash/files in the private desktop's data folder.
std::string TrashFiles() { return TrashHome() + "/data/Trash/files"; }

}  // namespace

TEST(TrashTest, DeleteWithRecycleMovesTheFileToTheTrash) {
  // Called first so the private desktop exists before the action touches the trash.
  TrashHome();
  TempDir dir;
  const std::string file = dir.WriteFile("doomed.txt", "recoverable");
  CDeleteMarkedAction action(true);
  EXPECT_EQ(action.FlagWord(), 0x250);
  ASSERT_TRUE(action.Execute({ScannedFile(file)}, ""));
  // One file started and result 0; the file is gone from its folder and its content is found under
  // its own name in the trash.
  EXPECT_EQ(action.GetStarted(), 1);
  EXPECT_EQ(action.GetResult(), 0);
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(TempDir::ReadFile(TrashFiles() + "/doomed.txt"), "recoverable");
}

TEST(TrashTest, FileThatCannotGoToTheTrashStaysAndIsReported) {
  TrashHome();
  TempDir dir;
  const std::string file = dir.WriteFile("keep.txt", "precious");
  // The trash's files folder is taken by a plain file: nothing can be trashed.
  std::filesystem::create_directories(TrashHome() + "/data/Trash");
  // The real Trash is set aside and a new one made with an info folder and a plain file in place
  // of files; it is put back at the end so later tests find the trash intact.
  std::filesystem::rename(TrashHome() + "/data/Trash", TrashHome() + "/data/Trash.aside");
  std::filesystem::create_directories(TrashHome() + "/data/Trash/info");
  { std::FILE* blocker = std::fopen(TrashFiles().c_str(), "w"); ASSERT_NE(blocker, nullptr); std::fclose(blocker); }

  std::string error;
  // Moving to the trash fails with a message, and the action still counts the file started,
  // returns result 1 and lists it as a failure, leaving it in place.
  EXPECT_FALSE(MoveFileToTrash(file, &error));
  EXPECT_FALSE(error.empty());
  CDeleteMarkedAction action(true);
  EXPECT_TRUE(action.Execute({ScannedFile(file)}, ""));
  EXPECT_EQ(action.GetStarted(), 1);
  EXPECT_EQ(action.GetResult(), 1);
  ASSERT_EQ(action.GetFailures().size(), 1u);
  EXPECT_EQ(action.GetFailures()[0].path, file);
  EXPECT_EQ(TempDir::ReadFile(file), "precious");

  std::filesystem::remove_all(TrashHome() + "/data/Trash");
  std::filesystem::rename(TrashHome() + "/data/Trash.aside", TrashHome() + "/data/Trash");
}

TEST(TrashTest, AFileBeyondThePathLimitStaysWhereItIsAndIsReported) {
  TrashHome();
  TempDir dir;
  // The folder is deeper than PATH_MAX by 100 bytes, so the file is reached only through the
  // StatPath, WriteFileAt and ReadFileAt helpers.
  const std::string deep = MakeDeepFolder(dir.Path(), PATH_MAX + 100);
  WriteFileAt(deep, "keep.txt", "precious");
  struct stat st {};
  ASSERT_EQ(StatPath(deep + "/keep.txt", st, false), 0);
  CMarkedFile file;
  file.path = deep + "/keep.txt";
  file.device = st.st_dev;
  file.inode = st.st_ino;
  file.size = st.st_size;
  file.lastWriteTime = TimeFromTimespec(st.st_mtim);
  CDeleteMarkedAction action(true);
  EXPECT_TRUE(action.Execute({file}, ""));
  ASSERT_EQ(action.GetFailures().size(), 1u);
  // The failure reason has to contain the expected message, and the file stays readable at its
  // deep path.
  EXPECT_NE(action.GetFailures()[0].reason.find("路径超过系统的长度上限"), std::string::npos)
      << action.GetFailures()[0].reason;
  EXPECT_EQ(ReadFileAt(file.path), "precious");
}

TEST(TrashTest, PermanentDeleteLeavesAReplacedFileAlone) {
  TempDir dir;
  const std::string kept = dir.WriteFile("a.txt", "old");
  const std::string gone = dir.WriteFile("b.txt", "bye");
  const CMarkedFile scannedKept = ScannedFile(kept);
  ReplaceFile(dir, "a.txt", "new");
  CDeleteMarkedAction action(false);
  EXPECT_EQ(action.FlagWord(), 0x210);
  // The replaced a.txt keeps its new content, b.txt is deleted and the empty entry is passed over;
  // the result is 1.
  EXPECT_TRUE(action.Execute({scannedKept, ScannedFile(gone), CMarkedFile{}}, ""));
  EXPECT_EQ(action.GetResult(), 1);
  EXPECT_EQ(TempDir::ReadFile(kept), "new");
  EXPECT_FALSE(Exists(gone));
}

TEST(TrashTest, OnlyEmptyPathsAreRefused) {
  CDeleteMarkedAction action(false);
  // Only when every entry is empty does Execute return false, with nothing started.
  EXPECT_FALSE(action.Execute({CMarkedFile{}, CMarkedFile{}}, ""));
  EXPECT_EQ(action.GetStarted(), 0);
}
