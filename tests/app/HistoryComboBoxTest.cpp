// History combo box: adding, the entry cap, the settings round trip and completion while typing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/HistoryComboBox.h"
#include "platform/WinRegistry.h"
#include "tests/support/ComboItems.h"
#include "tests/support/TestNames.h"

namespace {

// The history under test; HistoryStore's SetUp clears it before each case.
const std::string kName = "FilterMasks";

// Replaces a stored history outright: the whole key is deleted, then values are written as name0,
// name1 and so on, so an empty list leaves no key at all.
void SetStored(const std::string& name, const std::vector<std::string>& values) {
  const std::string key = std::string(kAppRegKey) + "\\" + CHistoryComboBox::HistorySection(name);
  CWinRegistry registry;
  registry.DeleteRegKey(HKEY_CURRENT_USER, key);
  for (size_t i = 0; i < values.size(); ++i)
    registry.SetRegString(HKEY_CURRENT_USER, key, name + std::to_string(i), values[i]);
}

// Reads a stored entry from where the program's settings keep it: ComboHistory\<name>\<name><index>.
std::string Stored(const std::string& name, int index) {
  // The key is built by hand rather than through HistorySection, so these tests also pin down the
  // layout in which entries are stored.
  std::string key = kAppRegKey;
  key.append("\\ComboHistory\\").append(name);
  return CWinRegistry().GetRegString(HKEY_CURRENT_USER, key, name + std::to_string(index), "<none>");
}

// Numbered("m", 3) gives m0, m1, m2.
QStringList Numbered(const QString& prefix, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list << prefix + QString::number(i);
  return list;
}

// Clearing first makes the combo box hold exactly the given entries.
void Fill(CHistoryComboBox& combo, const QStringList& entries) {
  combo.clear();
  combo.addItems(entries);
}

// One row of the table: the items before, the text added, the items expected after, and a label
// that names the instance.
struct AddCase {
  const char* label;
  QStringList before;
  QString added;
  QStringList after;
};

class HistoryAdd : public ::testing::TestWithParam<AddCase> {};

// The current text is checked only when something was added, since adding an empty text changes
// nothing.
TEST_P(HistoryAdd, PutsTextOnTop) {
  const AddCase& c = GetParam();
  CHistoryComboBox combo;
  Fill(combo, c.before);
  combo.AddToHistory(c.added);
  EXPECT_EQ(ItemsOf(combo), c.after);
  if (!c.added.isEmpty()) {
    EXPECT_EQ(combo.currentText(), c.added);
  }
}

// Adding "new" to m0..m19 with a cap of twenty: "new" goes on top and m19, the last and oldest,
// drops out, leaving new, m0..m18.
QStringList TwentyThenNew() {
  QStringList list = Numbered("m", 19);
  list.prepend("new");
  return list;
}

// "prefix entries stay" shows entries are matched as whole strings, "typed case kept" that the
// match is case-sensitive, and "duplicates go" that every copy of the added text is removed before
// one goes on top.
INSTANTIATE_TEST_SUITE_P(
    Table, HistoryAdd,
    ::testing::Values(AddCase{"new text", {"a", "b"}, "c", {"c", "a", "b"}},
                      AddCase{"existing moves up", {"a", "b", "c"}, "b", {"b", "a", "c"}},
                      AddCase{"prefix entries stay", {"ABCD", "abc"}, "ab", {"ab", "ABCD", "abc"}},
                      AddCase{"typed case kept", {"*.txt"}, "*.TXT", {"*.TXT", "*.txt"}},
                      AddCase{"duplicates go", {"a", "b", "a"}, "a", {"a", "b"}},
                      AddCase{"empty ignored", {"a"}, "", {"a"}},
                      AddCase{"cap drops oldest", Numbered("m", 20), "new", TwentyThenNew()}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return TestName(info.param.label); });

class HistoryStore : public ::testing::Test {
 protected:
  void SetUp() override { SetStored(kName, {}); }
};

// With twelve entries, the value names ending in 10 and 11 sort as text between those ending in 1
// and 2, so loading in name order would scramble the list.
TEST_F(HistoryStore, RoundTripKeepsOrderPastTen) {
  CHistoryComboBox saved;
  Fill(saved, Numbered("*.e", 12));
  ASSERT_TRUE(saved.SaveHistory(kName));
  EXPECT_EQ(Stored(kName, 0), "*.e0");
  EXPECT_EQ(Stored(kName, 11), "*.e11");

  CHistoryComboBox loaded;
  loaded.LoadHistory(kName);
  EXPECT_EQ(ItemsOf(loaded), Numbered("*.e", 12));
  // After loading, the first entry becomes the current text.
  EXPECT_EQ(loaded.currentText(), "*.e0");
}

// Five values stored and three saved: values 3 and 4 must be gone, so saving replaces the key
// rather than overwriting values in place.
TEST_F(HistoryStore, SaveRemovesOlderValues) {
  SetStored(kName, {"1", "2", "3", "4", "5"});
  CHistoryComboBox combo;
  Fill(combo, {"x", "y", "z"});
  ASSERT_TRUE(combo.SaveHistory(kName));
  EXPECT_EQ(Stored(kName, 2), "z");
  EXPECT_EQ(Stored(kName, 3), "<none>");
  EXPECT_EQ(Stored(kName, 4), "<none>");
}

// Twenty-five values are stored; loading keeps v0..v19, the same cap of twenty that AddToHistory
// keeps.
TEST_F(HistoryStore, LoadStopsAtTheCap) {
  std::vector<std::string> values;
  for (int i = 0; i < 25; ++i) values.push_back(std::string("v").append(std::to_string(i)));
  SetStored(kName, values);
  CHistoryComboBox combo;
  combo.LoadHistory(kName);
  EXPECT_EQ(ItemsOf(combo), Numbered("v", 20));
}

// Semicolons, an equals sign, a backslash and non-ASCII characters must come back unchanged,
// neither split nor escaped.
TEST_F(HistoryStore, KeepsUtf8AndSeparators) {
  const QStringList entries{QStringLiteral("*.照片;*.jpg"), QStringLiteral("a=b; c\\d")};
  CHistoryComboBox saved;
  Fill(saved, entries);
  ASSERT_TRUE(saved.SaveHistory(kName));
  CHistoryComboBox loaded;
  loaded.LoadHistory(kName);
  EXPECT_EQ(ItemsOf(loaded), entries);
}

// Saving one name must leave another name's stored history as it was.
TEST_F(HistoryStore, HistoriesAreSeparate) {
  SetStored("FindInResultsCmbo", {"needle"});
  CHistoryComboBox masks;
  Fill(masks, {"*.txt"});
  ASSERT_TRUE(masks.SaveHistory(kName));
  CHistoryComboBox find;
  find.LoadHistory("FindInResultsCmbo");
  EXPECT_EQ(ItemsOf(find), QStringList{"needle"});
}

// An empty name: saving fails, loading leaves the items in place, and the stored history is
// untouched.
TEST_F(HistoryStore, EmptyNameTouchesNothing) {
  SetStored(kName, {"kept"});
  CHistoryComboBox combo;
  Fill(combo, {"a"});
  EXPECT_FALSE(combo.SaveHistory(""));
  combo.LoadHistory("");
  EXPECT_EQ(ItemsOf(combo), QStringList{"a"});
  EXPECT_EQ(Stored(kName, 0), "kept");
}

// Keys are sent to the combo box: the edit field's focus proxy is the combo box, so that is where a typed key
// arrives, and the combo box hands it on to its edit field.
class HistoryCompletion : public ::testing::Test {
 protected:
  // Both entries start with "*.", so "*.t" completes to the first and "*.j" to the second.
  HistoryCompletion() { combo.addItems({"*.txt;*.doc", "*.jpg"}); }
  QLineEdit* Edit() { return combo.lineEdit(); }
  void Press(Qt::Key key) { QTest::keyClick(&combo, key); }
  void Type(const QString& text) { QTest::keyClicks(&combo, text); }
  // Each case starts typing from an empty field.
  void Start() { Edit()->clear(); }
  CHistoryComboBox combo;
};

TEST_F(HistoryCompletion, TypedKeysReachTheComboBoxFirst) { EXPECT_EQ(Edit()->focusProxy(), &combo); }

// The completed part is selected, so the next typed key replaces it; "x" still matches, and the
// selection shrinks by one character.
TEST_F(HistoryCompletion, CompletesAndSelectsTheRest) {
  Start();
  Type("*.t");
  EXPECT_EQ(Edit()->text(), "*.txt;*.doc");
  EXPECT_EQ(Edit()->selectedText(), "xt;*.doc");
  Type("x");
  EXPECT_EQ(Edit()->text(), "*.txt;*.doc");
  EXPECT_EQ(Edit()->selectedText(), "t;*.doc");
}

// The typed "*.T" is kept as typed and only the rest of the entry is appended from the stored
// text.
TEST_F(HistoryCompletion, KeepsTheCaseTyped) {
  Start();
  Type("*.T");
  EXPECT_EQ(Edit()->text(), "*.Txt;*.doc");
  EXPECT_EQ(Edit()->selectedText(), "xt;*.doc");
}

// The first key removes only the selected completion and does not complete again; Backspace then
// leaves "*.", which does not complete either; a typed "j" completes again, to "*.jpg".
TEST_F(HistoryCompletion, BackspaceOrDeleteRemovesTheCompletionWithoutCompletingAgain) {
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    Start();
    Type("*.t");
    Press(key);
    EXPECT_EQ(Edit()->text(), "*.t");
    EXPECT_FALSE(Edit()->hasSelectedText());
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Edit()->text(), "*.");
    Type("j");
    EXPECT_EQ(Edit()->text(), "*.jpg");
  }
}

// With the caret at the start, the key is inserted there; the caret ends at 1, just after it, with
// nothing selected.
TEST_F(HistoryCompletion, EditingInsideKeepsTheCaret) {
  Start();
  Edit()->setText("*.");
  Edit()->setCursorPosition(0);
  Type("x");
  EXPECT_EQ(Edit()->text(), "x*.");
  EXPECT_EQ(Edit()->cursorPosition(), 1);
  EXPECT_FALSE(Edit()->hasSelectedText());
}

// No entry starts with "*.z", so the text stays as typed with nothing selected.
TEST_F(HistoryCompletion, NoMatchLeavesTheText) {
  Start();
  Type("*.z");
  EXPECT_EQ(Edit()->text(), "*.z");
  EXPECT_FALSE(Edit()->hasSelectedText());
}

}  // namespace
