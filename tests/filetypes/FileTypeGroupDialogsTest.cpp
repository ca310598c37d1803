// File-type group editor and picker: checks of the edits, saving through the editor, picking masks.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "filetypes/FileTypeGroupDlg.h"
#include "filetypes/FileTypeGroupEditorDlg.h"
#include "filetypes/FileTypeGroupList.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

// Replaces the modal editor with a callable, so OnManage can run without user input while the test
// decides what the editor returns and writes.
class TestPicker : public CFileTypeGroupDlg {
 public:
  using CFileTypeGroupDlg::CFileTypeGroupDlg;
  std::function<bool()> editor;

 protected:
  bool RunEditor() override { return editor(); }
};

class FileTypeGroupDialogs : public ::testing::Test {
 protected:
  // The fake prompts answer Yes to any question, unless a test changes `unscripted`.
  CFakePrompts prompts{QMessageBox::Yes};
  TempDir dir;
  // Each test starts from a fresh file that holds two groups in its [FileTypes] section.
  std::string path = dir.WriteFile("filetypes.ini", "[FileTypes]\nPictures=*.jpg;*.gif\nDocs=*.txt\n");

  // Reads the file back through the store, independently of the dialog's list.
  std::vector<SFileTypeGroup> Stored() {
    std::vector<SFileTypeGroup> groups;
    CFileTypeGroupStore(path).Load(groups);
    return groups;
  }
  static void Type(CFileTypeGroupEditorDlg& editor, const QString& name, const QString& masks) {
    editor.NameEdit()->setText(name);
    editor.MasksEdit()->setText(masks);
  }
};

TEST_F(FileTypeGroupDialogs, EditorAddChecksTheEditsAndSaveWritesTheList) {
  CFileTypeGroupEditorDlg editor(nullptr, path);
  ASSERT_EQ(editor.List()->RowCount(), 2);

  // Four invalid adds are each refused with their own message, in this order: blank name, blank
  // masks, a name equal to an existing one apart from case, and a name containing '='.
  Type(editor, "  ", "*.x");
  editor.OnAdd();
  Type(editor, "Music", "  ");
  editor.OnAdd();
  Type(editor, "pictures", "*.png");
  editor.OnAdd();
  Type(editor, "a=b", "*.png");
  editor.OnAdd();
  EXPECT_EQ(
      prompts.Texts(),
      (std::vector<QString>{"请指定添加到列表的新组名称。", "请指定一个或多个添加到列表的文件掩码。",
                            "组名称 'pictures' 已经存在列表。", "组名称不能包含 '='，也不能以 ';' 或 '[' 开头。"}));
  EXPECT_EQ(editor.List()->RowCount(), 2);

  // Spaces around both fields are trimmed; the new group is appended as row 2 and selected.
  Type(editor, " Music ", " *.mp3;*.ogg ");
  editor.OnAdd();
  EXPECT_EQ(editor.List()->SelectedRow(), 2);
  editor.OnSave();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(Stored(), (std::vector<SFileTypeGroup>{{"Pictures", "*.jpg;*.gif"}, {"Docs", "*.txt"}, {"Music", "*.mp3;*.ogg"}}));
}

TEST_F(FileTypeGroupDialogs, ReplaceRefusesAnotherRowsNameButMayKeepItsOwn) {
  CFileTypeGroupEditorDlg editor(nullptr, path);
  editor.List()->SelectRow(1);
  EXPECT_EQ(editor.NameEdit()->text(), "Docs");
  // Another row's name is refused regardless of case; the row's own name in another case passes
  // after a confirming question, and the row is replaced in place.
  Type(editor, "PICTURES", "*.doc");
  editor.OnReplace();
  EXPECT_EQ(prompts.messages.back().text, "组名称 'PICTURES' 已经存在列表。");
  Type(editor, "DOCS", "*.doc;*.odt");
  editor.OnReplace();
  EXPECT_EQ(prompts.messages.back().text, "替换文件类型组 'Docs' 用 'DOCS' 吗？");
  EXPECT_EQ(editor.List()->Groups(), (std::vector<SFileTypeGroup>{{"Pictures", "*.jpg;*.gif"}, {"DOCS", "*.doc;*.odt"}}));
  EXPECT_EQ(editor.List()->SelectedRow(), 1);
}

TEST_F(FileTypeGroupDialogs, DeleteAnsweredNoKeepsTheRowAndCancelWritesNothing) {
  const std::string before = TempDir::ReadFile(path);
  CFileTypeGroupEditorDlg editor(nullptr, path);
  // With no row selected, deleting only asks the user to select one.
  editor.OnDelete();
  EXPECT_EQ(prompts.messages.back().text, "请选择删除的文件组。");
  editor.List()->SelectRow(0);
  prompts.unscripted = QMessageBox::No;
  editor.OnDelete();
  EXPECT_EQ(editor.List()->RowCount(), 2);
  prompts.unscripted = QMessageBox::Yes;
  editor.OnDelete();
  EXPECT_EQ(editor.List()->Groups(), (std::vector<SFileTypeGroup>{{"Docs", "*.txt"}}));
  // Rejecting the dialog leaves the file byte for byte as it was, even after a row was deleted.
  editor.reject();
  EXPECT_EQ(TempDir::ReadFile(path), before);
}

TEST_F(FileTypeGroupDialogs, FailedEditorSaveIsReportedAndKeepsTheDialogOpen) {
  const std::string before = TempDir::ReadFile(path);
  // A folder in the backup's place makes the save fail; the two messages are the delete
  // confirmation and the save error.
  dir.WriteFile("filetypes.bak/blocker", "x");
  CFileTypeGroupEditorDlg editor(nullptr, path);
  editor.List()->SelectRow(0);
  editor.OnDelete();
  editor.OnSave();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(prompts.messages.back().text.startsWith("无法保存文件类型组文件"))
      << prompts.messages.back().text.toStdString();
  EXPECT_NE(editor.result(), QDialog::Accepted);
  EXPECT_EQ(TempDir::ReadFile(path), before);
}

TEST_F(FileTypeGroupDialogs, PickerGivesTheSelectedGroupsMasks) {
  TestPicker picker(nullptr, path);
  picker.List()->SelectRow(0);
  picker.OnOK();
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.GetMasks(), "*.jpg;*.gif");

  TestPicker none(nullptr, path);
  // OK without a selection still accepts the dialog, with empty masks.
  none.OnOK();
  EXPECT_EQ(none.result(), QDialog::Accepted);
  EXPECT_TRUE(none.GetMasks().isEmpty());
}

TEST_F(FileTypeGroupDialogs, ManageReloadsOnlyWhenTheEditorSaved) {
  TestPicker picker(nullptr, path);
  // This editor writes the file but reports no save, so the picker must keep its old rows; only
  // the second editor's true result makes it reload the file.
  picker.editor = [this] {
    CFileTypeGroupStore(path).Save({{"Only", "*.only"}});
    return false;
  };
  picker.OnManage();
  EXPECT_EQ(picker.List()->RowCount(), 2);
  picker.editor = [] { return true; };
  picker.OnManage();
  EXPECT_EQ(picker.List()->Groups(), (std::vector<SFileTypeGroup>{{"Only", "*.only"}}));
}

}  // namespace
