// The attribute colours page: pickers filled from the settings, restoring the defaults, saving on OK only.
#include <gtest/gtest.h>

#include <QColor>
#include <optional>

#include "platform/WinRegistry.h"
#include "settings/FileAttribColors.h"
#include "settingsui/ColorPickerButton.h"
#include "settingsui/FileAttribColorsDlg.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "tests/support/FakePrompts.h"

namespace {

COLORREF StoredColor(const char* name) {
  // The fallback RGB(1, 2, 3) tells a missing colour apart from a stored one.
  return CWinRegistry().GetRegColor(HKEY_CURRENT_USER, kAppRegKey, name, RGB(1, 2, 3));
}

std::string StoredText(const char* name) {
  // The "<missing>" fallback shows when the value was never written.
  return CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, name, "<missing>");
}

// All five colours are set through the settings object, which writes them through to the store.
void SetAllColors(COLORREF normal, COLORREF compressed, COLORREF hidden, COLORREF readOnly, COLORREF system) {
  CFileAttribColors& c = CFileAttribColors::GetInstance();
  c.SetNormalColor(normal);
  c.SetCompressedColor(compressed);
  c.SetHiddenColor(hidden);
  c.SetReadOnlyColor(readOnly);
  c.SetSystemColor(system);
}

// Each picker takes its colour from the settings when the page is built.
TEST(FileAttribColorsDlg, EachPickerShowsItsAttributesColour) {
  SetAllColors(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4), RGB(5, 5, 5));
  CFileAttribColorsDlg page;
  EXPECT_EQ(page.NormalPicker()->GetColor(), RGB(1, 1, 1));
  EXPECT_EQ(page.CompressedPicker()->GetColor(), RGB(2, 2, 2));
  EXPECT_EQ(page.HiddenPicker()->GetColor(), RGB(3, 3, 3));
  EXPECT_EQ(page.ReadOnlyPicker()->GetColor(), RGB(4, 4, 4));
  EXPECT_EQ(page.SystemPicker()->GetColor(), RGB(5, 5, 5));
}

// SaveColors stores each picker's colour as "R:G:B" text and updates the settings object too.
TEST(FileAttribColorsDlg, SaveWritesEachPickedColourAsRedGreenBlue) {
  CFileAttribColorsDlg page;
  page.NormalPicker()->SetColor(RGB(10, 20, 30));
  page.CompressedPicker()->SetColor(RGB(40, 50, 60));
  page.HiddenPicker()->SetColor(RGB(70, 80, 90));
  page.ReadOnlyPicker()->SetColor(RGB(100, 110, 120));
  page.SystemPicker()->SetColor(RGB(130, 140, 150));
  page.SaveColors();
  EXPECT_EQ(StoredText("FileColorNormal"), "10:20:30");
  EXPECT_EQ(StoredText("FileColorCompressed"), "40:50:60");
  EXPECT_EQ(StoredText("FileColorHidden"), "70:80:90");
  EXPECT_EQ(StoredText("FileColorReadOnly"), "100:110:120");
  EXPECT_EQ(StoredText("FileColorSystem"), "130:140:150");
  EXPECT_EQ(CFileAttribColors::GetInstance().ReadOnlyColor(), RGB(100, 110, 120));
}

// The injected chooser is offered the current colour. A returned colour is taken, and nullopt
// keeps the previous one.
TEST(FileAttribColorsDlg, APickedColourIsTakenOnlyWhenChosen) {
  CColorPickerButton picker;
  picker.SetColor(RGB(1, 2, 3));
  QColor offered;
  picker.SetChooser([&](QWidget*, const QColor& current) -> std::optional<QColor> {
    offered = current;
    return QColor(200, 100, 50);
  });
  picker.click();
  EXPECT_EQ(offered, QColor(1, 2, 3));
  EXPECT_EQ(picker.GetColor(), RGB(200, 100, 50));
  picker.SetChooser([](QWidget*, const QColor&) -> std::optional<QColor> { return std::nullopt; });
  picker.click();
  EXPECT_EQ(picker.GetColor(), RGB(200, 100, 50));
}

// The fake prompt answers No. Exactly one warning with Yes and No is shown, and the picker, the
// object and the store all keep their colours.
TEST(FileAttribColorsDlg, RestoreDefaultsAnsweredNoChangesNothing) {
  SetAllColors(RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9));
  CFakePrompts prompts(QMessageBox::No);
  CFileAttribColorsDlg page;
  page.HiddenPicker()->SetColor(RGB(7, 7, 7));
  page.OnRestoreDefaults();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "你真的希望恢复默认文件属性颜色吗？");
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
  EXPECT_EQ(prompts.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(page.HiddenPicker()->GetColor(), RGB(7, 7, 7));
  EXPECT_EQ(CFileAttribColors::GetInstance().HiddenColor(), RGB(9, 9, 9));
  EXPECT_EQ(StoredColor("FileColorHidden"), RGB(9, 9, 9));
}

// Answering Yes applies the defaults at once, to the pickers and to the store. Cancelling the
// preferences dialog afterwards does not undo them.
TEST(FileAttribColorsDlg, RestoreDefaultsAnsweredYesShowsAndKeepsThemEvenAfterCancel) {
  SetAllColors(RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9));
  CFakePrompts prompts(QMessageBox::Yes);
  CSettingsGlobalDlg dlg;
  CFileAttribColorsDlg* page = dlg.ColorsPage();
  page->OnRestoreDefaults();
  dlg.reject();
  EXPECT_EQ(page->NormalPicker()->GetColor(), CFileAttribColors::kDefaultNormal);
  EXPECT_EQ(page->CompressedPicker()->GetColor(), CFileAttribColors::kDefaultCompressed);
  EXPECT_EQ(page->HiddenPicker()->GetColor(), CFileAttribColors::kDefaultHidden);
  EXPECT_EQ(page->ReadOnlyPicker()->GetColor(), CFileAttribColors::kDefaultReadOnly);
  EXPECT_EQ(page->SystemPicker()->GetColor(), CFileAttribColors::kDefaultSystem);
  EXPECT_EQ(StoredColor("FileColorNormal"), CFileAttribColors::kDefaultNormal);
  EXPECT_EQ(StoredColor("FileColorCompressed"), CFileAttribColors::kDefaultCompressed);
  EXPECT_EQ(StoredColor("FileColorHidden"), CFileAttribColors::kDefaultHidden);
  EXPECT_EQ(StoredColor("FileColorReadOnly"), CFileAttribColors::kDefaultReadOnly);
  EXPECT_EQ(StoredColor("FileColorSystem"), CFileAttribColors::kDefaultSystem);
}

// A colour picked without OK is discarded by reject: neither the object nor the store changes.
TEST(FileAttribColorsDlg, APickedColourIsNotStoredWhenThePreferencesAreCancelled) {
  CFileAttribColors::GetInstance().SetHiddenColor(RGB(9, 9, 9));
  CSettingsGlobalDlg dlg;
  dlg.ColorsPage()->HiddenPicker()->SetColor(RGB(0, 255, 0));
  dlg.reject();
  EXPECT_EQ(CFileAttribColors::GetInstance().HiddenColor(), RGB(9, 9, 9));
  EXPECT_EQ(StoredColor("FileColorHidden"), RGB(9, 9, 9));
}

}  // namespace
