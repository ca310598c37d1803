// The "New Projects" page of the global preferences: the folders a new project scans and excludes.
#include "settingsui/SettingsProjectDefaultsDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "platform/FileUtil.h"
#include "settings/ProjectDefaultsSettings.h"

// Builds a group of three scan switches and a grid of four exclusions, all bound to the
// CProjectDefaultsSettings singleton that s refers to.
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
  auto* excludeBox = new QGridLayout(exclude);
  // Each exclusion keeps its name and shows the folder it stands for on this system.
  const auto addExclusion = [this, excludeBox](const QString& text, const char* valueName, int folderId,
                                               CCheckBindings::Getter get, CCheckBindings::Setter set) {
    auto* row = new QHBoxLayout;
    // Add places the check box in the row layout and returns it, so its tool tip can be set below;
    // the getter and setter are moved into the bindings.
    QCheckBox* box = m_checks.Add(row, text, valueName, std::move(get), std::move(set));
    std::string folder;
    // GetSpecialFolderPath fills folder and answers whether it found one; when it did not, the
    // label shows a fixed note instead of a path.
    auto* label = new QLabel(CFileUtil::GetSpecialFolderPath(folderId, folder)
                                 ? QString::fromStdString(folder)
                                 : QStringLiteral("（本机没有这个文件夹）"));
    // The label's object name extends the value name; for example, ProjDefaultExcludeWinDir gives
    // ProjDefaultExcludeWinDirFolder.
    label->setObjectName(QString::fromLatin1(valueName) + QStringLiteral("Folder"));
    // Disabled only to grey out the path; it is a label and takes no input.
    label->setEnabled(false);
    box->setToolTip(label->text());
    // rowCount gives the row after the last one used, so each call appends; the box goes in column
    // 0 and its path in column 1.
    const int line = excludeBox->rowCount();
    excludeBox->addLayout(row, line, 0);
    excludeBox->addWidget(label, line, 1);
  };
  addExclusion("排除 &Windows 文件夹", "ProjDefaultExcludeWinDir", CSIDL_WINDOWS,
               [&s] { return s.ProjDefaultExcludeWinDir(); }, [&s](int32_t v) { s.SetExcludeWinDir(v); });
  addExclusion("排除 &Program Files 文件夹", "ProjDefaultExcludeProgFilesDir", CSIDL_PROGRAM_FILES,
               [&s] { return s.ProjDefaultExcludeProgFilesDir(); }, [&s](int32_t v) { s.SetExcludeProgFilesDir(v); });
  addExclusion("排除 Window&s 系统文件夹", "ProjDefaultExcludeWinSysDir", CSIDL_SYSTEM,
               [&s] { return s.ProjDefaultExcludeWinSysDir(); }, [&s](int32_t v) { s.SetExcludeWinSysDir(v); });
  addExclusion("排除临时的因特网文件文件夹(&I)", "ProjDefaultExcludeTempInetDir", CSIDL_INTERNET_CACHE,
               [&s] { return s.ProjDefaultExcludeTempInetDir(); }, [&s](int32_t v) { s.SetExcludeTempInetDir(v); });
  // The path column takes the spare width, so long paths get the room.
  excludeBox->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scan);
  layout->addWidget(exclude);
  layout->addStretch();
  // Fills all seven boxes once their bindings exist.
  LoadSettings();
}

void CSettingsProjectDefaultsDlg::LoadSettings() { m_checks.Load(); }

void CSettingsProjectDefaultsDlg::SaveSettings() { m_checks.Save(); }
