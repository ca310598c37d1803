// The "New Projects" page of the global preferences: the folders a new project scans and excludes.
#include "settingsui/SettingsProjectDefaultsDlg.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "settings/ProjectDefaultsSettings.h"

CSettingsProjectDefaultsDlg::CSettingsProjectDefaultsDlg(QWidget* parent) : QWidget(parent) {
  CProjectDefaultsSettings& s = CProjectDefaultsSettings::GetInstance();
  auto* scan = new QGroupBox("默认搜索路径");
  auto* scanBox = new QVBoxLayout(scan);
  m_checks.Add(scanBox, "添加固定磁盘驱动器(&F)", "ProjDefaultAddFixedDrives",
               [&s] { return s.ProjDefaultAddFixedDrives(); }, [&s](int32_t v) { s.SetAddFixedDrives(v); });
  m_checks.Add(scanBox, "添加远程(映射)驱动器(&R)", "ProjDefaultAddRemoteDrives",
               [&s] { return s.ProjDefaultAddRemoteDrives(); }, [&s](int32_t v) { s.SetAddRemoteDrives(v); });
  m_checks.Add(scanBox, "添加可移动驱动器(&V)", "ProjDefaultAddRemovableDrives",
               [&s] { return s.ProjDefaultAddRemovableDrives(); }, [&s](int32_t v) { s.SetAddRemovableDrives(v); });
  auto* exclude = new QGroupBox("默认排除");
  auto* excludeBox = new QVBoxLayout(exclude);
  m_checks.Add(excludeBox, "排除 &Windows 文件夹", "ProjDefaultExcludeWinDir",
               [&s] { return s.ProjDefaultExcludeWinDir(); }, [&s](int32_t v) { s.SetExcludeWinDir(v); });
  m_checks.Add(excludeBox, "排除 &Program Files 文件夹", "ProjDefaultExcludeProgFilesDir",
               [&s] { return s.ProjDefaultExcludeProgFilesDir(); }, [&s](int32_t v) { s.SetExcludeProgFilesDir(v); });
  m_checks.Add(excludeBox, "排除 Window&s 系统文件夹", "ProjDefaultExcludeWinSysDir",
               [&s] { return s.ProjDefaultExcludeWinSysDir(); }, [&s](int32_t v) { s.SetExcludeWinSysDir(v); });
  m_checks.Add(excludeBox, "排除临时的因特网文件文件夹(&I)", "ProjDefaultExcludeTempInetDir",
               [&s] { return s.ProjDefaultExcludeTempInetDir(); }, [&s](int32_t v) { s.SetExcludeTempInetDir(v); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scan);
  layout->addWidget(exclude);
  layout->addStretch();
  LoadSettings();
}

void CSettingsProjectDefaultsDlg::LoadSettings() { m_checks.Load(); }

void CSettingsProjectDefaultsDlg::SaveSettings() { m_checks.Save(); }
