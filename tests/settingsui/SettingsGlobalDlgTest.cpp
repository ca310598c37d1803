// The global preferences dialog: pages filled from the settings, OK writes every value, Cancel none.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/GeneralSettings.h"
#include "platform/FileUtil.h"
#include "platform/SettingsCache.h"
#include "platform/SystemError.h"
#include "platform/WinRegistry.h"
#include "settings/AppearanceSettings.h"
#include "settings/FileAttribColors.h"
#include "settings/FileTypesGraphSettings.h"
#include "settings/ProjectDefaultsSettings.h"
#include "settings/ProtectionSettings.h"
#include "settings/ProxySettings.h"
#include "settingsui/ColorPickerButton.h"
#include "settingsui/FileAttribColorsDlg.h"
#include "settingsui/SettingsFileTypesDlg.h"
#include "settingsui/SettingsGlobalDlg.h"
#include "settingsui/SettingsProtectionDlg.h"
#include "settingsui/SettingsUpdateCheckDlg.h"
#include "tests/support/BareProgramFolder.h"
#include "tests/support/EnvironmentChange.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnusableUserData.h"

namespace {

/** One switch of a settings object: its stored name and its in-memory value and setter. */
struct Switch {
  // Serves as both the registry value name the dialog writes and the object name of the page
  // checkbox that shows the switch. Check and StoredInt both look it up by this name.
  const char* name;
  // Reads the in-memory value; any nonzero value counts as checked.
  std::function<int32_t()> get;
  std::function<void(int32_t)> set;
};

// Builds the list anew on every call in a fixed order. Several tests record values by index from
// one call and compare them by index against a later call, so the order must not change.
std::vector<Switch> AllSwitches() {
  CGeneralSettings& g = CGeneralSettings::GetInstance();
  CProtectionSettings& p = CProtectionSettings::GetInstance();
  CProjectDefaultsSettings& d = CProjectDefaultsSettings::GetInstance();
  CAppearanceSettings& a = CAppearanceSettings::GetInstance();
  CFileTypesGraphSettings& f = CFileTypesGraphSettings::GetInstance();
  return {
      {"ShowSplash", [&] { return g.ShowSplash(); }, [&](int32_t v) { g.SetShowSplash(v); }},
      {"FilterFilenameOnly", [&] { return g.FilterFilenameOnly(); }, [&](int32_t v) { g.SetFilterFilenameOnly(v); }},
      {"ReopenLastProject", [&] { return g.ReopenLastProject(); }, [&](int32_t v) { g.SetReopenLastProject(v); }},
      {"AutoGroupResults", [&] { return g.AutoGroupResults(); }, [&](int32_t v) { g.SetAutoGroupResults(v); }},
      {"WarnFileDeletion", [&] { return p.WarnFileDeletion(); }, [&](int32_t v) { p.SetWarnFileDeletion(v); }},
      {"WarnMoveDeleteProgSystemFiles", [&] { return p.WarnMoveDeleteProgSystemFiles(); },
       [&](int32_t v) { p.SetWarnMoveDeleteProgSystemFiles(v); }},
      {"WarnMoveDeleteReadonlyFiles", [&] { return p.WarnMoveDeleteReadonlyFiles(); },
       [&](int32_t v) { p.SetWarnMoveDeleteReadonlyFiles(v); }},
      {"UseProxy", [] { return CProxySettings::GetInstance().UseProxy(); },
       [](int32_t v) { CProxySettings::GetInstance().SetUseProxy(v); }},
      {"ProjDefaultAddFixedDrives", [&] { return d.ProjDefaultAddFixedDrives(); }, [&](int32_t v) { d.SetAddFixedDrives(v); }},
      {"ProjDefaultAddRemoteDrives", [&] { return d.ProjDefaultAddRemoteDrives(); },
       [&](int32_t v) { d.SetAddRemoteDrives(v); }},
      {"ProjDefaultAddRemovableDrives", [&] { return d.ProjDefaultAddRemovableDrives(); },
       [&](int32_t v) { d.SetAddRemovableDrives(v); }},
      {"ProjDefaultExcludeWinDir", [&] { return d.ProjDefaultExcludeWinDir(); }, [&](int32_t v) { d.SetExcludeWinDir(v); }},
      {"ProjDefaultExcludeProgFilesDir", [&] { return d.ProjDefaultExcludeProgFilesDir(); },
       [&](int32_t v) { d.SetExcludeProgFilesDir(v); }},
      {"ProjDefaultExcludeWinSysDir", [&] { return d.ProjDefaultExcludeWinSysDir(); },
       [&](int32_t v) { d.SetExcludeWinSysDir(v); }},
      {"ProjDefaultExcludeTempInetDir", [&] { return d.ProjDefaultExcludeTempInetDir(); },
       [&](int32_t v) { d.SetExcludeTempInetDir(v); }},
      {"ReportShowMarkedBold", [&] { return a.ReportShowMarkedBold(); }, [&](int32_t v) { a.SetReportShowMarkedBold(v); }},
      {"PanelsShowIcons", [&] { return a.PanelsShowIcons(); }, [&](int32_t v) { a.SetPanelsShowIcons(v); }},
      {"PanelsInvertGradient", [&] { return a.PanelsInvertGradient(); }, [&](int32_t v) { a.SetPanelsInvertGradient(v); }},
      {"PanelsBoldSelected", [&] { return a.PanelsBoldSelected(); }, [&](int32_t v) { a.SetPanelsBoldSelected(v); }},
      {"ShowFileTypesStackedGraphs", [&] { return f.ShowFileTypesStackedGraphs(); },
       [&](int32_t v) { f.SetShowFileTypesStackedGraphs(v); }},
      {"ShowFileTypesGraphMarks", [&] { return f.ShowFileTypesGraphMarks(); },
       [&](int32_t v) { f.SetShowFileTypesGraphMarks(v); }},
      {"Show3DFileTypesGraphs", [&] { return f.Show3DFileTypesGraphs(); }, [&](int32_t v) { f.SetShow3DFileTypesGraphs(v); }},
  };
}

// The registry names of the five attribute colours. The OK test overwrites all of them with
// another colour to prove that OK writes each one back.
const char* const kColorNames[] = {"FileColorNormal", "FileColorCompressed", "FileColorHidden", "FileColorReadOnly",
                                   "FileColorSystem"};

// -1 is the default for a value that was never written. The Cancel test relies on getting -1 back
// for every switch.
int32_t StoredInt(const char* name) { return CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, -1); }
void StoreInt(const char* name, int32_t value) { CWinRegistry().SetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, value); }
// "<missing>" is the default for an absent string, so an absent address is not mistaken for the
// empty one that OK writes.
std::string StoredString(const char* name) {
  return CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, name, "<missing>");
}
// RGB(1, 2, 3) is the default for an absent colour, and the Cancel test checks for it to prove
// Normal was never written.
COLORREF StoredColor(const char* name) {
  return CWinRegistry().GetRegColor(HKEY_CURRENT_USER, kAppRegKey, name, RGB(1, 2, 3));
}

// Finds the checkbox by object name. It returns null when no child has that name, which the page
// test asserts against.
QCheckBox* Check(const CSettingsGlobalDlg& dlg, const char* name) { return dlg.findChild<QCheckBox*>(name); }

std::string IniPath() { return CProtectionSettings::GetIniPath(); }
// protect.ini with its extension replaced, giving protect.bak. Its existence shows that the mask
// file was written again.
std::string BakPath() { return std::filesystem::path(IniPath()).replace_extension(".bak").string(); }

// Stores the masks, writes the file, then deletes the backup that the write leaves. A later test
// can then tell from the backup alone whether the dialog wrote the file. The ASSERT only returns
// from this helper, not from the calling test.
void WriteMasksFile(const std::vector<std::string>& masks) {
  CProtectionSettings::GetInstance().SetMasks(masks);
  ASSERT_TRUE(CProtectionSettings::GetInstance().WriteMasks());
  std::filesystem::remove(BakPath());
}

// Returns the list widget's rows in order, so the expected masks are compared with their order.
QStringList ListLines(const QListWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
  return lines;
}

TEST(SettingsGlobalDlg, EveryPageShowsTheCurrentValues) {
  // Flips every switch: 0 becomes 1, and any nonzero value becomes 0. The dialog therefore cannot
  // pass by showing defaults.
  for (const Switch& s : AllSwitches()) s.set(s.get() ? 0 : 1);
  CProxySettings::GetInstance().SetProxyAddress("proxy.example");
  CProxySettings::GetInstance().SetProxyPort(3128);
  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(42);
  CFileAttribColors::GetInstance().SetHiddenColor(RGB(10, 20, 30));
  // The empty middle mask must not appear in the list at the end of this test.
  WriteMasksFile({"*.exe", "", "*.dll"});

  CSettingsGlobalDlg dlg;
  for (const Switch& s : AllSwitches()) {
    QCheckBox* box = Check(dlg, s.name);
    ASSERT_NE(box, nullptr) << s.name;
    EXPECT_EQ(box->isChecked(), s.get() != 0) << s.name;
  }
  EXPECT_EQ(dlg.UpdatesPage()->AddressEdit()->text(), "proxy.example");
  EXPECT_EQ(dlg.UpdatesPage()->PortEdit()->text(), "3128");
  EXPECT_EQ(dlg.FileTypesPage()->TopNSpin()->value(), 42);
  EXPECT_EQ(dlg.ColorsPage()->HiddenPicker()->GetColor(), RGB(10, 20, 30));
  EXPECT_EQ(dlg.ColorsPage()->NormalPicker()->GetColor(), CFileAttribColors::GetInstance().NormalColor());
  // Only the two non-empty masks are listed, in their stored order.
  EXPECT_EQ(ListLines(dlg.ProtectionPage()->MaskList()), (QStringList{"*.exe", "*.dll"}));
}

TEST(SettingsGlobalDlg, OkWritesEveryValueOfEveryPageAgain) {
  WriteMasksFile({"*.exe"});
  CSettingsGlobalDlg dlg;
  // The store now disagrees with every value the dialog shows: OK must put each one back.
  for (const Switch& s : AllSwitches()) StoreInt(s.name, s.get() ? 0 : 1);
  StoreInt("FileTypesGraphsTopN", 555);
  StoreInt("ProxyPort", 1);
  CWinRegistry().SetRegString(HKEY_CURRENT_USER, kAppRegKey, "ProxyAddress", "stale");
  for (const char* name : kColorNames) CWinRegistry().SetRegColor(HKEY_CURRENT_USER, kAppRegKey, name, RGB(9, 9, 9));

  // The expected values below come from the in-memory settings the dialog showed. They are not the
  // 555, 1, "stale" and RGB(9, 9, 9) now in the store, so each assertion proves the value was
  // written again.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  for (const Switch& s : AllSwitches()) EXPECT_EQ(StoredInt(s.name), s.get()) << s.name;
  // 10 is the in-memory top number the dialog showed, which replaces the 555 written above.
  // Likewise, 80 replaces port 1 and the empty address replaces "stale".
  EXPECT_EQ(StoredInt("FileTypesGraphsTopN"), 10);
  EXPECT_EQ(StoredInt("ProxyPort"), 80);
  EXPECT_EQ(StoredString("ProxyAddress"), "");
  const CFileAttribColors& colors = CFileAttribColors::GetInstance();
  EXPECT_EQ(StoredColor("FileColorNormal"), colors.NormalColor());
  EXPECT_EQ(StoredColor("FileColorCompressed"), colors.CompressedColor());
  EXPECT_EQ(StoredColor("FileColorHidden"), colors.HiddenColor());
  EXPECT_EQ(StoredColor("FileColorReadOnly"), colors.ReadOnlyColor());
  EXPECT_EQ(StoredColor("FileColorSystem"), colors.SystemColor());
  EXPECT_TRUE(std::filesystem::exists(BakPath()));  // protect.ini was written again
  EXPECT_EQ(TempDir::ReadFile(IniPath()), "[ProtectFilenameMasks]\nMask0=*.exe\n");
}

TEST(SettingsGlobalDlg, OkWritesWhatTheUserChanged) {
  WriteMasksFile({"*.exe"});
  std::vector<int32_t> before;
  for (const Switch& s : AllSwitches()) before.push_back(s.get());
  CFakePrompts prompts;
  CSettingsGlobalDlg dlg;
  // Clicking each checkbox flips each switch once. The expected stored and in-memory values are
  // therefore the opposite of before.
  for (const Switch& s : AllSwitches()) Check(dlg, s.name)->click();
  dlg.UpdatesPage()->AddressEdit()->setText("  host.lan ");
  dlg.UpdatesPage()->PortEdit()->setText("8080");
  dlg.FileTypesPage()->TopNSpin()->setValue(25);
  dlg.ColorsPage()->SystemPicker()->SetColor(RGB(1, 200, 3));
  dlg.ProtectionPage()->MaskEdit()->setText("*.sys");
  // The added mask goes before "*.exe", so the file below lists it as Mask0.
  dlg.ProtectionPage()->OnAddMask();

  dlg.accept();
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  // Valid input of every kind produces no message at all.
  EXPECT_TRUE(prompts.messages.empty());
  const std::vector<Switch> switches = AllSwitches();
  for (size_t i = 0; i < switches.size(); ++i) {
    EXPECT_EQ(StoredInt(switches[i].name), before[i] ? 0 : 1) << switches[i].name;
    EXPECT_EQ(switches[i].get(), before[i] ? 0 : 1) << switches[i].name;
  }
  EXPECT_EQ(StoredString("ProxyAddress"), "  host.lan ");  // saved as typed
  EXPECT_EQ(StoredInt("ProxyPort"), 8080);
  EXPECT_EQ(StoredInt("FileTypesGraphsTopN"), 25);
  EXPECT_EQ(StoredColor("FileColorSystem"), RGB(1, 200, 3));
  EXPECT_EQ(CFileAttribColors::GetInstance().SystemColor(), RGB(1, 200, 3));
  EXPECT_EQ(TempDir::ReadFile(IniPath()), "[ProtectFilenameMasks]\nMask0=*.sys\nMask1=*.exe\n");
}

// A program folder without protect.ini (a broken build or installation) gives no masks. The first OK of the
// preferences must not turn that into a user file without a mask, which would keep the program's own masks
// away for good once its folder is whole again; masks the user adds are kept all the same.
TEST(SettingsGlobalDlg, OkWithoutTheProgramsMasksLeavesNoMaskFileUnlessTheUserAddsOne) {
  if (RunFromBareProgramFolder()) return;
  ASSERT_FALSE(std::filesystem::exists(CFileUtil::GetAppFolder() + "protect.ini"));
  CSettingsGlobalDlg dlg;
  EXPECT_EQ(dlg.ProtectionPage()->MaskList()->count(), 0);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // OK with an empty list writes no user mask file, and there is no backup of one either.
  EXPECT_FALSE(std::filesystem::exists(IniPath()));

  CFakePrompts prompts;
  CSettingsGlobalDlg again;
  again.ProtectionPage()->MaskEdit()->setText("*.bin");
  again.ProtectionPage()->OnAddMask();
  again.accept();
  EXPECT_TRUE(prompts.messages.empty());
  // Once the user adds a mask, OK writes the file with just that mask and shows no message.
  EXPECT_EQ(TempDir::ReadFile(IniPath()), "[ProtectFilenameMasks]\nMask0=*.bin\n");
}

TEST(SettingsGlobalDlg, CancelWritesNothing) {
  WriteMasksFile({"*.exe"});
  const std::string iniBefore = TempDir::ReadFile(IniPath());
  std::vector<int32_t> before;
  for (const Switch& s : AllSwitches()) before.push_back(s.get());
  const COLORREF normalBefore = CFileAttribColors::GetInstance().NormalColor();

  CSettingsGlobalDlg dlg;
  for (const Switch& s : AllSwitches()) Check(dlg, s.name)->click();
  dlg.UpdatesPage()->PortEdit()->setText("8080");
  dlg.FileTypesPage()->TopNSpin()->setValue(3);
  dlg.ColorsPage()->NormalPicker()->SetColor(RGB(200, 0, 0));
  dlg.ProtectionPage()->MaskEdit()->setText("*.dll");
  dlg.ProtectionPage()->OnAddMask();
  dlg.reject();

  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  const std::vector<Switch> switches = AllSwitches();
  for (size_t i = 0; i < switches.size(); ++i) {
    EXPECT_EQ(switches[i].get(), before[i]) << switches[i].name;
    // -1 is StoredInt's default, so every switch value is still absent from the store after
    // Cancel.
    EXPECT_EQ(StoredInt(switches[i].name), -1) << switches[i].name;  // never written
  }
  EXPECT_EQ(StoredInt("ProxyPort"), -1);
  EXPECT_EQ(StoredInt("FileTypesGraphsTopN"), -1);
  EXPECT_EQ(CFileAttribColors::GetInstance().NormalColor(), normalBefore);
  EXPECT_EQ(StoredColor("FileColorNormal"), RGB(1, 2, 3));
  EXPECT_EQ(TempDir::ReadFile(IniPath()), iniBefore);
  // No backup exists, so the mask file was not written again either; its unchanged content is
  // checked just above.
  EXPECT_FALSE(std::filesystem::exists(BakPath()));
  EXPECT_EQ(CProtectionSettings::GetInstance().Masks(), std::vector<std::string>{"*.exe"});
}

TEST(SettingsGlobalDlg, CaptionsAreTheEnglishTexts) {
  CSettingsGlobalDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "Global Preferences");
  QStringList captions;
  for (int i = 0; i < dlg.Tabs()->count(); ++i) captions << dlg.Tabs()->tabText(i);
  // The order of the expected captions is the order of the tabs, and the first tab is the one
  // selected on opening.
  EXPECT_EQ(captions, (QStringList{"General", "Protection", "Attrib Colors", "Updates", "New Projects", "Appearance",
                                   "File Types"}));
  EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
}

TEST(SettingsGlobalDlg, AFailedMaskWriteIsReportedAndTheOtherValuesAreSaved) {
  const std::string ini = IniPath();
  std::filesystem::remove(ini);
  // A folder with a file inside it takes the place of protect.ini, so writing the masks there
  // cannot succeed.
  std::filesystem::create_directories(ini + "/inside");  // a folder where protect.ini should be
  CFakePrompts prompts;
  CSettingsGlobalDlg dlg;
  Check(dlg, "ShowSplash")->click();
  const int32_t splash = Check(dlg, "ShowSplash")->isChecked() ? 1 : 0;
  dlg.ProtectionPage()->MaskEdit()->setText("*.bin");
  dlg.ProtectionPage()->OnAddMask();

  dlg.accept();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  // The message carries the settings object's last error text. That text must not be empty, so the
  // contains check is not passing on an empty string.
  EXPECT_TRUE(
      prompts.messages[0].text.contains(QString::fromStdString(CProtectionSettings::GetInstance().LastError())));
  EXPECT_FALSE(CProtectionSettings::GetInstance().LastError().empty());
  // The switch is still saved even though the mask write failed, and the dialog still closes as
  // accepted.
  EXPECT_EQ(StoredInt("ShowSplash"), splash);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

/** A home whose data folder cannot be made, and the system's reason for it. */
struct UnusableHome {
  const char* label;
  bool readOnly;      ///< the home itself is read-only (which stops only an ordinary user)
  int expectedError;  ///< the errno behind the reason the message gives
};

// Makes gtest print only the label for each parameter.
void PrintTo(const UnusableHome& home, std::ostream* out) { *out << home.label; }

class DataFolderNotMade : public ::testing::TestWithParam<UnusableHome> {};

// Saving the preferences into a home where the data folder cannot be made names that folder and the real
// reason, not the mask file's missing folder.
TEST_P(DataFolderNotMade, SavingThePreferencesNamesTheFolderAndTheRealReason) {
  const UnusableHome& c = GetParam();
  if (c.readOnly && RunAsOrdinaryUser()) return;
  TempDir dir;
  const std::string home = dir / "home";
  ASSERT_TRUE(std::filesystem::create_directory(home));
  // Mode 0555 removes write permission on home, so ".local" cannot be made under it. A plain file
  // named ".local" instead makes any folder below it fail with ENOTDIR.
  if (c.readOnly)
    ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
  else
    dir.WriteFile("home/.local", "a file where the folder should be");
  // The two variables are unset so that the data folder is derived from HOME alone, and the
  // assertion below confirms that derivation.
  CEnvironmentChange environment;
  environment.Unset("GEMINOR_HOME");
  environment.Unset("XDG_DATA_HOME");
  environment.Set("HOME", home);
  const std::string dataFolder = home + "/.local/share/Velquist Software/Geminor";
  ASSERT_EQ(CFileUtil::GetUserDataFolder(), dataFolder);

  CFakePrompts prompts;
  CSettingsGlobalDlg dlg;
  dlg.ProtectionPage()->MaskEdit()->setText("*.bin");
  dlg.ProtectionPage()->OnAddMask();
  dlg.accept();
  ::chmod(home.c_str(), 0755);

  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::string text = prompts.messages[0].text.toStdString();
  // The message must quote the data folder path together with the system text for the expected
  // errno, mapped through WinErrorFromErrno, in the same form GetSystemErrorText gives.
  EXPECT_NE(
      text.find("无法建立数据文件夹：" + dataFolder + ": " + GetSystemErrorText(WinErrorFromErrno(c.expectedError))),
      std::string::npos)
      << text;
  // The mask file's name must not appear, so the message reports the folder failure rather than a
  // missing folder for protect.ini.
  EXPECT_EQ(text.find("protect.ini"), std::string::npos) << text;
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

const UnusableHome kUnusableHomes[] = {
    {"ReadOnlyHome", true, EACCES},
    {"FileInPlaceOfAFolder", false, ENOTDIR},
};

INSTANTIATE_TEST_SUITE_P(Homes, DataFolderNotMade, ::testing::ValuesIn(kUnusableHomes),
                         [](const ::testing::TestParamInfo<UnusableHome>& info) { return info.param.label; });

class PreferencesWithUnusableData : public ::testing::TestWithParam<SUnusableUserData> {};

// Where the user's copy of protect.ini cannot be read or made, the protection page lists the program's own masks. OK
// without an edit of them says nothing; OK after one says that they could not be saved and why, and writes neither
// the user's copy nor the program's.
TEST_P(PreferencesWithUnusableData, TheProtectionPageListsTheProgramsMasksAndAnEditThatCannotBeSavedIsSaid) {
  const SUnusableUserData& c = GetParam();
  if (c.onlyStopsAnOrdinaryUser && RunAsOrdinaryUser()) return;
  TempDir dir;
  CEnvironmentChange environment;
  c.Make(dir, environment);
  // Snapshots of the user copies and the program's protect.ini, taken before any dialog opens, so
  // the test can show afterwards that neither was written.
  const std::string userCopies = SUnusableUserData::UserCopies();
  const std::string programFile = CFileUtil::GetAppFilePath("protect.ini");
  const std::string programCopy = TempDir::ReadFile(programFile);
  // Empties the masks and then reloads every cached setting, so the page lists what is actually
  // read from disk.
  CProtectionSettings::GetInstance().SetMasks({});  // a start begins without masks, then reads them
  CSettingsCache::ReloadAll();
  const QStringList programMasks{"*.exe", "*.dll", "*.sys", "*.so", "*.so.*", "*.ko"};
  CFakePrompts prompts;
  {
    CSettingsGlobalDlg dlg;
    EXPECT_EQ(ListLines(dlg.ProtectionPage()->MaskList()), programMasks);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages.empty());
  }

  CSettingsGlobalDlg dlg;
  dlg.ProtectionPage()->MaskEdit()->setText("*.bin");
  dlg.ProtectionPage()->OnAddMask();
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  const std::string text = prompts.messages[0].text.toStdString();
  // rfind with start position 0 returns 0 only when the text begins with this line.
  EXPECT_EQ(text.rfind("无法保存受保护的文件掩码，原文件保持不变。\n", 0), 0u) << text;
  EXPECT_NE(text.find(c.Reason("protect.ini")), std::string::npos) << text;
  EXPECT_EQ(SUnusableUserData::UserCopies(), userCopies);
  EXPECT_EQ(TempDir::ReadFile(programFile), programCopy);
  EXPECT_FALSE(std::filesystem::exists(CFileUtil::GetAppFolder() + "protect.bak"));
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferencesWithUnusableData, ::testing::ValuesIn(UnusableUserDataCases()),
                         [](const ::testing::TestParamInfo<SUnusableUserData>& info) { return info.param.label; });

// The address and port edits are enabled only while the proxy switch is on. Even when they are
// disabled, OK saves their values: the typed address is stored, and the empty port is stored as 0.
TEST(SettingsGlobalDlg, TheProxyEditsFollowTheSwitchAndAreSavedEitherWay) {
  CSettingsGlobalDlg dlg;
  CSettingsUpdateCheckDlg* page = dlg.UpdatesPage();
  EXPECT_FALSE(page->UseProxyCheck()->isChecked());
  EXPECT_FALSE(page->AddressEdit()->isEnabled());
  EXPECT_FALSE(page->PortEdit()->isEnabled());
  page->UseProxyCheck()->click();
  EXPECT_TRUE(page->AddressEdit()->isEnabled());
  EXPECT_TRUE(page->PortEdit()->isEnabled());
  page->UseProxyCheck()->click();
  EXPECT_FALSE(page->PortEdit()->isEnabled());

  page->AddressEdit()->setText("kept.lan");
  page->PortEdit()->setText("");
  dlg.accept();
  ASSERT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(StoredString("ProxyAddress"), "kept.lan");
  EXPECT_EQ(StoredInt("ProxyPort"), 0);
  EXPECT_EQ(StoredInt("UseProxy"), 0);
}

TEST(SettingsGlobalDlg, AProxyWithoutAUsablePortIsRefusedAndNothingIsWritten) {
  const struct {
    const char* port;
    bool accepted;
  } cases[] = {{"", false}, {"0", false}, {"70000", false}, {"3128", true}, {"65535", true}};
  // A port is usable only from 1 through 65535 while the proxy is on. Empty, 0 and 70000 are
  // refused, while 3128 and 65535 are taken.
  for (const auto& c : cases) {
    CFakePrompts prompts;
    CSettingsGlobalDlg dlg;
    dlg.UpdatesPage()->UseProxyCheck()->setChecked(true);
    dlg.UpdatesPage()->PortEdit()->setText(c.port);
    Check(dlg, "ShowSplash")->click();
    // Clicking the box does not change the in-memory value, so this reads the value from before
    // the click.
    const int32_t splashBefore = CGeneralSettings::GetInstance().ShowSplash();
    dlg.accept();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.port;
    EXPECT_EQ(prompts.messages.size(), c.accepted ? 0u : 1u) << c.port;
    if (!c.accepted) {
      // A refusal brings the Updates page to the front and saves nothing: neither the clicked
      // switch nor the proxy switch changes.
      EXPECT_EQ(dlg.Tabs()->currentWidget(), dlg.UpdatesPage());
      EXPECT_EQ(CGeneralSettings::GetInstance().ShowSplash(), splashBefore) << c.port;
      EXPECT_EQ(CProxySettings::GetInstance().UseProxy(), 0) << c.port;
    } else {
      EXPECT_EQ(CProxySettings::GetInstance().ProxyPort(), std::stoi(c.port));
    }
  }
}

// The spin box keeps its value within 0 to 999. A stored 5000 is shown as 999, -4 becomes 0, and
// stepping past either bound stays put. OK then saves the clamped 999.
TEST(SettingsGlobalDlg, TheTopNumberStaysWithinItsRange) {
  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(5000);
  CSettingsGlobalDlg dlg;
  QSpinBox* spin = dlg.FileTypesPage()->TopNSpin();
  EXPECT_EQ(spin->value(), 999);
  spin->setValue(-4);
  EXPECT_EQ(spin->value(), 0);
  spin->stepDown();
  EXPECT_EQ(spin->value(), 0);
  spin->setValue(999);
  spin->stepUp();
  EXPECT_EQ(spin->value(), 999);
  dlg.accept();
  EXPECT_EQ(StoredInt("FileTypesGraphsTopN"), 999);
}

}  // namespace
