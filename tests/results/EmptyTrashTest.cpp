// The results view's command that empties the trash: it asks first and then deletes what the trash holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <filesystem>

#include "engine/DupList.h"
#include "fileops/TrashBin.h"
#include "results/PairhoundView.h"
#include "results/ResultCommandIds.h"
#include "tests/fileops/FileOpsFixture.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TestDesktop.h"

namespace {

/** The process's trash lives in the private desktop's data folder (GIO reads the folders once). */
const std::string& TrashHome() { return test_desktop::Home(); }

}  // namespace

TEST(TrashTest, EmptyingTheTrashAsksFirstThenDeletesEveryItemButNothingOutside) {
  // Called first so the private trash home is set up before any trash call.
  TrashHome();
  TempDir dir;
  const std::string outside = dir.WriteFile("outside/keep.txt", "not in the trash");
  const std::string file = dir.WriteFile("old.txt", "old");
  const std::string folder = dir.WriteFile("folder/inner/deep.txt", "deep");
  // A link inside the trashed folder points at a file outside; emptying must remove the link and
  // leave its target, which is checked at the end.
  ASSERT_EQ(::symlink(outside.c_str(), (dir / "folder/inner/link").c_str()), 0);
  ASSERT_TRUE(MoveFileToTrash(file));
  ASSERT_TRUE(MoveFileToTrash(dir / "folder"));
  const size_t items = CountTrashItems(TrashFolders());
  // At least two, since the trash may already hold items; the prompt is expected to name the
  // actual count.
  ASSERT_GE(items, 2u);

  CDupList list;
  CPairhoundView view(nullptr, &list);
  QAction* command = view.Action(ID_RESULTS_EMPTY_RECYCLE_BIN);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  {
    CFakePrompts prompts;
    // Answering No must leave every item in place, with No as the default button.
    prompts.Answer(QMessageBox::No);
    command->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("确实要永久删除回收站中的这 %1 项吗？").arg(items));
    EXPECT_EQ(prompts.messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(CountTrashItems(TrashFolders()), items);
  }
  {
    CFakePrompts prompts;
    prompts.Answer(QMessageBox::Yes);
    command->trigger();
    // After Yes only the question appears, with no further message.
    EXPECT_EQ(prompts.messages.size(), 1u);
  }
  EXPECT_EQ(CountTrashItems(TrashFolders()), 0u);
  // The info folder holds nothing once the trash is empty.
  EXPECT_TRUE(std::filesystem::is_empty(TrashHome() + "/data/Trash/info"));
  EXPECT_EQ(TempDir::ReadFile(outside), "not in the trash");
  {
    CFakePrompts prompts;
    // With nothing left, the command only says the trash is empty and asks nothing.
    command->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("回收站是空的。"));
  }
}
