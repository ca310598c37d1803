// The shell's settings objects: first-start defaults, write-through setters and the proxy port text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "platform/WinRegistry.h"
#include "settings/AppearanceSettings.h"
#include "settings/FileTypesGraphSettings.h"
#include "settings/ProjectDefaultsSettings.h"
#include "settings/ProtectionSettings.h"
#include "settings/ProxySettings.h"

namespace {

// The fallback -12345 tells a missing value apart from any stored one; stored values in these
// tests start at 101.
int32_t Stored(const char* name) {
  return CWinRegistry().GetRegInt(HKEY_CURRENT_USER, kAppRegKey, name, -12345);
}

// What each default does is tested where it acts: the protection warnings (test_results), the look of the
// results and the panes (test_results, test_app), the charts (test_filetypes), the proxy (test_update) and the
// folders of a new project (below).
TEST(SettingsObjects, AFirstStartReadsEveryObjectAndWritesNothing) {
  // Each object is loaded on a clean first start. The settings file must still not exist
  // afterwards, so loading stores nothing.
  CProtectionSettings::GetInstance().Load();
  CAppearanceSettings::GetInstance().Load();
  CFileTypesGraphSettings::GetInstance().Load();
  CProxySettings::GetInstance().Load();
  CProjectDefaultsSettings::GetInstance().Load();
  // The protected masks are the program's own, seeded into the user's data folder from the program's folder.
  EXPECT_EQ(CProtectionSettings::GetInstance().Masks(),
            (std::vector<std::string>{"*.exe", "*.dll", "*.sys", "*.so", "*.so.*", "*.ko"}));
  EXPECT_EQ(CProtectionSettings::GetIniPath(), CFileUtil::GetUserDataFolder() + "/protect.ini");
  EXPECT_FALSE(std::filesystem::exists(CWinRegistry::SettingsFilePath()));
}

// Each mount is given as mount point, file system type, device and a flag. With the first-start
// defaults, home comes first, then only /mnt/data. The root mount, the nfs4 mount and the mount
// flagged true are left out.
TEST(SettingsObjects, ANewProjectOnAFirstStartScansHomeAndFixedFileSystemsAndLeavesOutTheSystemTrees) {
  const CProjectDefaults defaults = CProjectDefaultsSettings::GetInstance().Defaults();
  CProjectSettings project;
  project.AddDefaultExcludedPaths(defaults);
  project.AddDefaultScanPaths(defaults, "/home/u",
                              {{"/", "ext4", "/dev/sda1", false},
                               {"/mnt/data", "ext4", "/dev/sdd1", false},
                               {"/mnt/nas", "nfs4", "server:/export", false},
                               {"/media/u/stick", "vfat", "/dev/sdb1", true}});
  EXPECT_EQ(project.ScanPaths.Paths(), (std::vector<std::string>{"/home/u", "/mnt/data"}));
  // Paths inside /usr and /etc count as excluded, not only the tree roots.
  for (const char* tree : {"/usr/share", "/etc/fstab.d"}) EXPECT_TRUE(project.IsExcludedFolder(tree)) << tree;
  std::string cache;
  // The internet cache is checked only when the platform reports such a folder.
  if (CFileUtil::GetSpecialFolderPath(CSIDL_INTERNET_CACHE, cache)) {
    EXPECT_TRUE(project.IsExcludedFolder(cache));
  }
  // Folders under home stay in the scan.
  EXPECT_FALSE(project.IsExcludedFolder("/home/u/photos"));
}

// Each case pairs a store value name with the object's setter, getter and Load.
TEST(SettingsObjects, SettersWriteThroughAndLoadReadsTheStoredValues) {
  struct Case {
    const char* name;
    std::function<void(int32_t)> set;
    std::function<int32_t()> get;
    std::function<void()> load;
  };
  auto& protection = CProtectionSettings::GetInstance();
  auto& appearance = CAppearanceSettings::GetInstance();
  auto& graphs = CFileTypesGraphSettings::GetInstance();
  auto& proxy = CProxySettings::GetInstance();
  auto& project = CProjectDefaultsSettings::GetInstance();
  // Cases for the same object share one Load.
  const auto loadProtection = [&] { protection.Load(); };
  const auto loadAppearance = [&] { appearance.Load(); };
  const auto loadGraphs = [&] { graphs.Load(); };
  const auto loadProxy = [&] { proxy.Load(); };
  const auto loadProject = [&] { project.Load(); };
  const Case cases[] = {
      {"WarnFileDeletion", [&](int32_t v) { protection.SetWarnFileDeletion(v); }, [&] { return protection.WarnFileDeletion(); }, loadProtection},
      {"WarnMoveDeleteProgSystemFiles", [&](int32_t v) { protection.SetWarnMoveDeleteProgSystemFiles(v); }, [&] { return protection.WarnMoveDeleteProgSystemFiles(); }, loadProtection},
      {"WarnMoveDeleteReadonlyFiles", [&](int32_t v) { protection.SetWarnMoveDeleteReadonlyFiles(v); }, [&] { return protection.WarnMoveDeleteReadonlyFiles(); }, loadProtection},
      {"ReportShowMarkedBold", [&](int32_t v) { appearance.SetReportShowMarkedBold(v); }, [&] { return appearance.ReportShowMarkedBold(); }, loadAppearance},
      {"PanelsShowIcons", [&](int32_t v) { appearance.SetPanelsShowIcons(v); }, [&] { return appearance.PanelsShowIcons(); }, loadAppearance},
      {"PanelsInvertGradient", [&](int32_t v) { appearance.SetPanelsInvertGradient(v); }, [&] { return appearance.PanelsInvertGradient(); }, loadAppearance},
      {"PanelsBoldSelected", [&](int32_t v) { appearance.SetPanelsBoldSelected(v); }, [&] { return appearance.PanelsBoldSelected(); }, loadAppearance},
      {"ShowFileTypesStackedGraphs", [&](int32_t v) { graphs.SetShowFileTypesStackedGraphs(v); }, [&] { return graphs.ShowFileTypesStackedGraphs(); }, loadGraphs},
      {"ShowFileTypesGraphMarks", [&](int32_t v) { graphs.SetShowFileTypesGraphMarks(v); }, [&] { return graphs.ShowFileTypesGraphMarks(); }, loadGraphs},
      {"Show3DFileTypesGraphs", [&](int32_t v) { graphs.SetShow3DFileTypesGraphs(v); }, [&] { return graphs.Show3DFileTypesGraphs(); }, loadGraphs},
      {"FileTypesGraphsTopN", [&](int32_t v) { graphs.SetFileTypesGraphsTopN(v); }, [&] { return graphs.FileTypesGraphsTopN(); }, loadGraphs},
      {"UseProxy", [&](int32_t v) { proxy.SetUseProxy(v); }, [&] { return proxy.UseProxy(); }, loadProxy},
      {"ProxyPort", [&](int32_t v) { proxy.SetProxyPort(v); }, [&] { return proxy.ProxyPort(); }, loadProxy},
      {"ProjDefaultAddFixedDrives", [&](int32_t v) { project.SetAddFixedDrives(v); }, [&] { return project.ProjDefaultAddFixedDrives(); }, loadProject},
      {"ProjDefaultAddRemoteDrives", [&](int32_t v) { project.SetAddRemoteDrives(v); }, [&] { return project.ProjDefaultAddRemoteDrives(); }, loadProject},
      {"ProjDefaultAddRemovableDrives", [&](int32_t v) { project.SetAddRemovableDrives(v); }, [&] { return project.ProjDefaultAddRemovableDrives(); }, loadProject},
      {"ProjDefaultExcludeWinDir", [&](int32_t v) { project.SetExcludeWinDir(v); }, [&] { return project.ProjDefaultExcludeWinDir(); }, loadProject},
      {"ProjDefaultExcludeProgFilesDir", [&](int32_t v) { project.SetExcludeProgFilesDir(v); }, [&] { return project.ProjDefaultExcludeProgFilesDir(); }, loadProject},
      {"ProjDefaultExcludeWinSysDir", [&](int32_t v) { project.SetExcludeWinSysDir(v); }, [&] { return project.ProjDefaultExcludeWinSysDir(); }, loadProject},
      {"ProjDefaultExcludeTempInetDir", [&](int32_t v) { project.SetExcludeTempInetDir(v); }, [&] { return project.ProjDefaultExcludeTempInetDir(); }, loadProject},
  };
  CWinRegistry registry;
  // Because value rises by one before each case, the cases store 101 to 120. A stale value from an
  // earlier case therefore cannot pass.
  int32_t value = 100;
  for (const Case& c : cases) {
    ++value;
    c.set(value);
    EXPECT_EQ(c.get(), value) << c.name;
    // The setter writes through at once, so the store already holds the new value.
    EXPECT_EQ(Stored(c.name), value) << c.name;
    // A value stored behind the object's back is seen only after Load.
    ASSERT_TRUE(registry.SetRegInt(HKEY_CURRENT_USER, kAppRegKey, c.name, value + 1000));
    EXPECT_EQ(c.get(), value) << c.name;
    // Load rereads all of the object's fields. Later cases of the same object set their own value
    // first, so the reload cannot affect them.
    c.load();
    EXPECT_EQ(c.get(), value + 1000) << c.name;
  }
  // Defaults() is built from the current fields, including the values just loaded.
  EXPECT_EQ(project.Defaults().ExcludeTempInetDir, project.ProjDefaultExcludeTempInetDir());
  EXPECT_EQ(project.Defaults().AddFixedDrives, project.ProjDefaultAddFixedDrives());
}

TEST(SettingsObjects, ProxyAddressAndPortText) {
  CProxySettings& proxy = CProxySettings::GetInstance();
  proxy.SetProxyAddress("proxy.example.net");
  EXPECT_EQ(CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, "ProxyAddress", ""), "proxy.example.net");
  // Each case is parsed as leading digits after skipped spaces: " 81x" gives 81, text without
  // digits gives 0, and "-1" is kept. 99999999999 is clamped to 2147483647. The stored number and
  // the text read back both match the parsed port.
  const std::pair<const char*, int32_t> cases[] = {
      {"8080", 8080}, {"abc", 0}, {" 81x", 81}, {"", 0}, {"-1", -1}, {"99999999999", 2147483647}};
  for (const auto& [text, port] : cases) {
    proxy.SetProxyPortText(text);
    EXPECT_EQ(proxy.ProxyPort(), port) << text;
    EXPECT_EQ(Stored("ProxyPort"), port) << text;
    EXPECT_EQ(proxy.GetProxyPortText(), std::to_string(port));
  }
  proxy.SetProxyAddress("other");
  // The address was written through by its setter, so Load reads back "other".
  proxy.Load();
  EXPECT_EQ(proxy.ProxyAddress(), "other");
}

}  // namespace
