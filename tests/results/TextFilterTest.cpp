// The text filter over names or every caption, its three ways in, and the find dialog with its history.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "engine/NotifyHub.h"
#include "results/FindInResultsDlg.h"
#include "results/ResultTextFilter.h"
#include "results/SessionComboHistory.h"
#include "tests/results/MarkingFixture.h"

namespace {
// Collects the full path of each record in display order, then sorts the list so the expectations
// do not depend on how the view groups or orders its rows.
std::vector<std::string> ShownPaths(const CPairhoundView& view) {
  std::vector<std::string> paths;
  for (uint32_t record : view.Model()->DisplayOrder())
    paths.push_back(view.Model()->Records()[record].GetFile()->GetFullPath());
  std::sort(paths.begin(), paths.end());
  return paths;
}
}  // namespace

class TextFilterTest : public MarkingFixture {
 protected:
  void FillList() {
    // Two groups. Notes.TXT and notes.txt differ only in case and sit in /home/ann and
    // /srv/backup. The two photos share a name and 2048 bytes. The cases below depend on the
    // folder and size appearing only outside the file name.
    AddGroup(m_list, {MakeFile("Notes.TXT", "/home/ann", 300), MakeFile("notes.txt", "/srv/backup", 300)});
    AddGroup(m_list, {MakeFile("photo.jpg", "/home/ann", 2048), MakeFile("photo.jpg", "/srv/old", 2048)});
  }
};

TEST_F(TextFilterTest, FilterLooksAtNamesOnlyOrAtEveryCaption) {
  FillList();
  CPairhoundView& view = MakeView();
  struct Case {
    int nameOnly;
    const char* filter;
    std::vector<std::string> shown;
  };
  // Each case sets the setting and then the filter. With names only, "ann" hides everything
  // because it appears only in a folder. With every caption, "2,048" finds both photos through the
  // size caption, separator included, and "BACK" finds /srv/backup despite the case.
  const std::vector<Case> cases = {
      {1, ".txt", {"/home/ann/Notes.TXT", "/srv/backup/notes.txt"}},
      {1, "PHOTO", {"/home/ann/photo.jpg", "/srv/old/photo.jpg"}},
      {1, "ann", {}},
      {0, "ann", {"/home/ann/Notes.TXT", "/home/ann/photo.jpg"}},
      {0, "BACK", {"/srv/backup/notes.txt"}},
      {0, "2,048", {"/home/ann/photo.jpg", "/srv/old/photo.jpg"}},
      {0, "zzz", {}},
  };
  for (const Case& c : cases) {
    // The setting changes between filter runs and takes effect at the next run, so it must be set
    // before the filter in each case.
    CGeneralSettings::GetInstance().SetFilterFilenameOnly(c.nameOnly);
    view.OnFilterEditExecute(QString::fromUtf8(c.filter));
    EXPECT_EQ(ShownPaths(view), c.shown) << c.filter << " name only " << c.nameOnly;
  }
  // After "zzz" matched nothing the model has no rows at all, so a group with no shown file keeps
  // no heading row either.
  EXPECT_EQ(view.Model()->rowCount(), 0);
}

TEST_F(TextFilterTest, OnAFirstStartTheFilterLooksAtFileNamesOnly) {
  FillList();
  CPairhoundView& view = MakeView();
  // No setting was written, so this is the first-start default. The folder name ann is not
  // matched, while .TXT matches both spellings.
  view.OnFilterEditExecute("ann");
  EXPECT_TRUE(ShownPaths(view).empty());
  view.OnFilterEditExecute(".TXT");
  EXPECT_EQ(ShownPaths(view), (std::vector<std::string>{"/home/ann/Notes.TXT", "/srv/backup/notes.txt"}));
}

TEST_F(TextFilterTest, SetTextFilterIgnoresAnEmptyTextAndShowsTheNoticeUnlessSwitchedOff) {
  FillList();
  CPairhoundView& view = MakeView();
  // SetTextFilter applies the text and asks the frame for the filter notice, which the fake
  // actions record.
  view.SetTextFilter("photo");
  EXPECT_EQ(ShownPaths(view).size(), 2u);
  EXPECT_EQ(m_actions.calls, std::vector<std::string>{"filter notice"});
  // An empty text is ignored on this path: the filter stays "photo" and no second notice is asked
  // for.
  view.SetTextFilter("");
  EXPECT_EQ(view.TextFilter(), QStringLiteral("photo"));
  EXPECT_EQ(m_actions.calls.size(), 1u);

  // With NoFilterWarnings set, the filter is still applied but the notice is no longer asked for.
  CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, "NoFilterWarnings", 1);
  view.SetTextFilter("notes");
  EXPECT_EQ(view.TextFilter(), QStringLiteral("notes"));
  EXPECT_EQ(m_actions.calls.size(), 1u);

  // Unlike SetTextFilter, the edit box's execute path treats an empty text as clearing the filter,
  // and it asks for no notice.
  view.OnFilterEditExecute("");
  EXPECT_TRUE(view.TextFilter().isEmpty());
  EXPECT_EQ(ShownPaths(view).size(), 4u);
  EXPECT_EQ(m_actions.calls.size(), 1u);
}

TEST_F(TextFilterTest, AScanStartClearsTheFilterSoTheNewResultsShowWhole) {
  FillList();
  CPairhoundView& view = MakeView();
  view.OnFilterEditExecute("photo");
  // The scan start clears the filter at once. The finished message then brings all four files of
  // the list back into view.
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationStarted(EOperation::Scan));
  EXPECT_TRUE(view.TextFilter().isEmpty());
  CNotifyHub::GetInstance().Broadcast(HubMessage::OperationFinished(EOperation::Scan, EScanOutcome::Completed));
  EXPECT_EQ(ShownPaths(view).size(), 4u);
}

TEST_F(TextFilterTest, FindDialogOpensWithTheFilterAndOkSetsItAndKeepsTheHistory) {
  FillList();
  CPairhoundView& view = MakeView();
  CSessionComboHistory history;
  // The find dialog fills its combo box from this history and adds accepted texts to it.
  view.SetComboHistory(&history);
  view.OnFilterEditExecute("notes");

  QString shownText, selected;
  // The fixture hook runs in place of the dialog's modal loop. It reads what the dialog opened
  // with, types a new text, accepts, and returns the code the dialog would give.
  onDialog = [&](QDialog& dialog) {
    auto& find = dynamic_cast<CFindInResultsDlg&>(dialog);
    shownText = find.ComboBox()->currentText();
    // The current filter is shown wholly selected, so typing replaces it.
    selected = find.ComboBox()->lineEdit()->selectedText();
    find.ComboBox()->setEditText("photo");
    find.accept();
    return int(QDialog::Accepted);
  };
  view.ShowFindDialog();
  EXPECT_EQ(shownText, QStringLiteral("notes"));
  EXPECT_EQ(selected, QStringLiteral("notes"));
  EXPECT_EQ(view.TextFilter(), QStringLiteral("photo"));
  EXPECT_EQ(ShownPaths(view).size(), 2u);
  // Exactly one dialog was opened, with this title. Accepting it set the filter without asking for
  // a filter notice.
  EXPECT_EQ(dialogTitles, std::vector<std::string>{"过滤结果"});
  EXPECT_TRUE(m_actions.calls.empty());

  onDialog = [](QDialog& dialog) {
    auto& find = dynamic_cast<CFindInResultsDlg&>(dialog);
    find.ComboBox()->setEditText("never");
    // Rejecting discards the typed text, so the filter stays "photo".
    find.reject();
    return int(QDialog::Rejected);
  };
  view.ShowFindDialog();
  EXPECT_EQ(view.TextFilter(), QStringLiteral("photo"));

  QStringList entries;
  onDialog = [&](QDialog& dialog) {
    auto& find = dynamic_cast<CFindInResultsDlg&>(dialog);
    for (int i = 0; i < find.ComboBox()->count(); ++i) entries << find.ComboBox()->itemText(i);
    // Accepting an empty text clears the filter, unlike an empty SetTextFilter.
    find.ComboBox()->setEditText("");
    find.accept();
    return int(QDialog::Accepted);
  };
  view.ShowFindDialog();
  // The history holds only the text accepted through the dialog. "notes" came through the edit
  // path, and "never" was rejected.
  EXPECT_EQ(entries, QStringList{QStringLiteral("photo")});
  EXPECT_TRUE(view.TextFilter().isEmpty());
  EXPECT_EQ(ShownPaths(view).size(), 4u);
}

TEST(SessionComboHistoryTest, NewestFirstWithoutDoublesOrEmptiesAndAtMostTwenty) {
  CSessionComboHistory history;
  QComboBox* combo = history.CreateComboBox(nullptr);
  // Adding 0 to 24 newest first, then 7 again, traces to 7, 24, 23 … 8, 6, 5. The repeat moves to
  // the front instead of doubling, the empty text is not added, and 4 falls past the limit.
  for (int i = 0; i < 25; ++i) history.AddToHistory(*combo, QString::number(i));
  history.AddToHistory(*combo, "7");
  history.AddToHistory(*combo, "");
  // The history is saved under key "h" and read back into a second combo box, so the checks see
  // what survives the round trip.
  history.SaveHistory(*combo, "h");
  QComboBox* other = history.CreateComboBox(nullptr);
  history.LoadHistory(*other, "h");
  ASSERT_EQ(other->count(), CSessionComboHistory::kMaxEntries);
  EXPECT_EQ(other->itemText(0), QStringLiteral("7"));
  EXPECT_EQ(other->itemText(1), QStringLiteral("24"));
  EXPECT_EQ(other->findText("4"), -1);
  // Both combo boxes were created without a parent, so the test deletes them.
  delete combo;
  delete other;
}
