// The properties pane: filled from the hub, by category; Save and Copy give the properties text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>
#include <string>

#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "results/FilePropertyViewWnd.h"
#include "results/PropertiesText.h"
#include "tests/results/PropertiesFixture.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDesktop.h"

namespace {

// The captions in column 0 of each child, in order.
QStringList Captions(const QTreeWidgetItem* parent) {
  QStringList captions;
  for (int i = 0; i < parent->childCount(); ++i) captions << parent->child(i)->text(0);
  return captions;
}

// The hidden root's children are the categories.
QStringList Categories(const QTreeWidget* grid) { return Captions(grid->invisibleRootItem()); }

// The first category with this caption, or null if there is none.
const QTreeWidgetItem* Category(const QTreeWidget* grid, const QString& caption) {
  for (int i = 0; i < grid->topLevelItemCount(); ++i)
    if (grid->topLevelItem(i)->text(0) == caption) return grid->topLevelItem(i);
  return nullptr;
}

// Broadcasts a selection through the hub; only panes that follow the hub react.
void Select(const std::string& path) {
  CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(path));
}

class FilePropertyViewWndTest : public ::testing::Test {
 protected:
  void SetUp() override { props_test::FixEnvironment(m_dir); }
  TempDir m_dir;
  // Fake prompts live for each whole test and record every message and save dialog.
  CFakePrompts m_prompts;
};

TEST_F(FilePropertyViewWndTest, ShowsTheNoticeWithSaveAndCopyDisabledUntilAFileIsSelected) {
  CFilePropertyViewWnd pane;
  EXPECT_EQ(pane.NoticeText(), QString::fromUtf8(CFilePropertyViewWnd::kNoSelectionText));
  EXPECT_FALSE(pane.HasProperties());
  EXPECT_FALSE(pane.SaveAction()->isEnabled());
  EXPECT_FALSE(pane.CopyAction()->isEnabled());
  EXPECT_EQ(pane.Grid()->topLevelItemCount(), 0);
  // An empty path leaves the pane without properties.
  Select("");
  EXPECT_FALSE(pane.HasProperties());
}

// The read-only program fills all five categories; a second selection then replaces them with the
// text file's three.
TEST_F(FilePropertyViewWndTest, HubSelectionFillsTheGridByCategoryAndASecondReplacesIt) {
  CFilePropertyViewWnd pane;
  const std::string program = m_dir.WriteFile("tool.exe", props_test::ProgramImage());
  ASSERT_EQ(::chmod(program.c_str(), 0444), 0);
  Select(program);
  ASSERT_TRUE(pane.HasProperties());
  EXPECT_TRUE(pane.SaveAction()->isEnabled());
  EXPECT_TRUE(pane.CopyAction()->isEnabled());
  const QTreeWidget* grid = pane.Grid();
  EXPECT_EQ(Categories(grid), QStringList({"常规", "大小", "日期 & 时间", "属性", "版本"}));
  const QTreeWidgetItem* general = Category(grid, "常规");
  EXPECT_EQ(Captions(general), QStringList({"图标", "文件名", "完整路径", "文件类型", "描述"}));
  // The icon is set in column 1 of the first General row.
  EXPECT_FALSE(general->child(0)->icon(1).isNull());
  EXPECT_EQ(general->child(1)->text(1), "tool.exe");
  EXPECT_EQ(general->child(4)->text(1), "Sample tool");
  const QTreeWidgetItem* attributes = Category(grid, "属性");
  EXPECT_EQ(Captions(attributes), QStringList({"只读"}));
  // The read-only bit shows as a checked box in the value column.
  EXPECT_EQ(attributes->child(0)->checkState(1), Qt::Checked);
  EXPECT_EQ(Captions(Category(grid, "版本")), QStringList({"文件版本", "产品版本", "版权", "公司", "注释"}));
  EXPECT_EQ(Category(grid, "版本")->child(0)->text(1), "1.2.3.4");
  for (const QTreeWidgetItem* category : {general, attributes}) {
    EXPECT_TRUE(category->isExpanded());
    // Categories are expanded, and their rows cannot be edited.
    for (int i = 0; i < category->childCount(); ++i) EXPECT_FALSE(category->child(i)->flags() & Qt::ItemIsEditable);
  }

  const std::string text = m_dir.WriteFile("notes.txt", "hello");
  Select(text);
  EXPECT_EQ(Categories(grid), QStringList({"常规", "大小", "日期 & 时间"}));
  // A text file's General shows 打开用 in place of 描述.
  EXPECT_EQ(Captions(Category(grid, "常规")), QStringList({"图标", "文件名", "完整路径", "文件类型", "打开用"}));
  // The desktop declares a default program for text files: the pane names it.
  EXPECT_EQ(Category(grid, "常规")->child(4)->text(1), QString::fromUtf8(test_desktop::kTextEditorName));
  EXPECT_EQ(Category(grid, "大小")->child(0)->text(1),
            QString::fromStdString(CFileUtil::FormatSizeAs(5, ESizeDisplay::Bytes)));
  // The pane's text is exactly what BuildPropertiesText makes from its own record.
  EXPECT_EQ(pane.GetPropertiesText(), BuildPropertiesText(pane.Record()));
}

TEST_F(FilePropertyViewWndTest, VanishedFileEmptiesTheGridAndDisablesSaveAndCopy) {
  CFilePropertyViewWnd pane;
  Select(m_dir.WriteFile("here.txt", "x"));
  ASSERT_TRUE(pane.HasProperties());
  const std::string gone = m_dir / "gone.txt";
  Select(gone);
  EXPECT_FALSE(pane.HasProperties());
  EXPECT_EQ(pane.Grid()->topLevelItemCount(), 0);
  EXPECT_FALSE(pane.SaveAction()->isEnabled());
  EXPECT_FALSE(pane.CopyAction()->isEnabled());
  // The notice names the vanished path.
  EXPECT_TRUE(pane.NoticeText().contains(QString::fromStdString(gone)));
  EXPECT_TRUE(pane.GetPropertiesText().empty());
  m_prompts.savePath = QString::fromStdString(m_dir / "out.txt");
  // With no properties, Save shows no dialog and writes nothing, even though a save path is
  // prepared.
  pane.OnSaveProperties();
  EXPECT_TRUE(m_prompts.suggestedSavePaths.empty());
  EXPECT_TRUE(TempDir::ReadFile(m_dir / "out.txt").empty());

  // Clearing brings back the notice for no selection.
  pane.ClearProperties();
  EXPECT_EQ(pane.NoticeText(), QString::fromUtf8(CFilePropertyViewWnd::kNoSelectionText));
}

// A 4097-byte file gives 8192 bytes on disk; the target already holds a longer text, so an exact
// match shows it was replaced whole rather than partly overwritten.
TEST_F(FilePropertyViewWndTest, SaveWritesExactlyThePropertiesTextAndReplacesAnExistingFile) {
  CFilePropertyViewWnd pane;
  const std::string file = m_dir.WriteFile("data.bin", std::string(4097, 'x'));
  props_test::SetTimes(file);
  ASSERT_TRUE(pane.ShowFileProperties(file));
  const std::string target = m_dir.WriteFile("saved/Properties.txt", "an older and much longer text than the new one will be");
  m_prompts.savePath = QString::fromStdString(target);
  pane.SaveAction()->trigger();
  // The dialog is asked once, suggesting "Properties.txt" with a text filter and the "txt" suffix,
  // and it confirms replacing an existing file.
  EXPECT_EQ(m_prompts.suggestedSavePaths, std::vector<QString>{QStringLiteral("Properties.txt")});
  EXPECT_EQ(m_prompts.saveFilters, std::vector<QString>{QStringLiteral("文本文件 (*.txt)")});
  EXPECT_EQ(m_prompts.saveSuffixes, std::vector<QString>{QStringLiteral("txt")});
  EXPECT_EQ(m_prompts.saveConfirmsReplace, std::vector<bool>{true});
  const std::string saved = TempDir::ReadFile(target);
  EXPECT_EQ(saved, BuildPropertiesText(pane.Record()));
  EXPECT_NE(saved.find("\r\nSize on Disk: " + CFileUtil::FormatSizeAs(8192, ESizeDisplay::Bytes) + "\r\n"),
            std::string::npos);
  EXPECT_NE(saved.find("\r\nModified: 2001-09-09 01:46:40\r\n"), std::string::npos);
  EXPECT_TRUE(m_prompts.messages.empty());

  // An empty path stands for a cancelled dialog, and the saved file must stay as it was.
  m_prompts.savePath.clear();
  pane.OnSaveProperties();
  EXPECT_EQ(TempDir::ReadFile(target), saved);
}

TEST_F(FilePropertyViewWndTest, SaveIntoAMissingFolderIsReported) {
  CFilePropertyViewWnd pane;
  ASSERT_TRUE(pane.ShowFileProperties(m_dir.WriteFile("a.txt", "x")));
  m_prompts.savePath = QString::fromStdString(m_dir / "missing/Properties.txt");
  pane.OnSaveProperties();
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  // Saving into a folder that does not exist gives one message naming the chosen path.
  EXPECT_TRUE(m_prompts.messages[0].text.contains(m_prompts.savePath));
}

TEST_F(FilePropertyViewWndTest, CopyPutsThePropertiesTextOnTheClipboard) {
  CFilePropertyViewWnd pane;
  ASSERT_TRUE(pane.ShowFileProperties(m_dir.WriteFile("文件.txt", "x")));
  QGuiApplication::clipboard()->clear();
  pane.CopyAction()->trigger();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied.toStdString(), BuildPropertiesText(pane.Record()));
  // The non-ASCII name comes through the clipboard unchanged.
  EXPECT_TRUE(copied.startsWith("General\r\nFile name: 文件.txt\r\n"));
}

TEST_F(FilePropertyViewWndTest, PaneThatDoesNotFollowTheSelectionIgnoresTheHub) {
  // With the second argument false the pane does not fill itself from hub selections.
  CFilePropertyViewWnd pane(nullptr, false);
  Select(m_dir.WriteFile("x.txt", "x"));
  EXPECT_FALSE(pane.HasProperties());
}

}  // namespace
