// The "General" page of the global preferences: splash, text filter scope, reopening and grouping.
#include "settingsui/SettingsGeneralDlg.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "engine/GeneralSettings.h"

// Four check boxes in one group; each binding pairs a box with an object name and a getter and
// setter of the CGeneralSettings singleton that s refers to.
CSettingsGeneralDlg::CSettingsGeneralDlg(QWidget* parent) : QWidget(parent) {
  auto* group = new QGroupBox("常规选项");
  auto* box = new QVBoxLayout(group);
  CGeneralSettings& s = CGeneralSettings::GetInstance();
  m_checks.Add(box, "在启动时显示闪屏(&S)", "ShowSplash", [&s] { return s.ShowSplash(); },
               [&s](int32_t v) { s.SetShowSplash(v); });
  m_checks.Add(box, "在过滤报告窗口结果中仅使用文件名列(&F)", "FilterFilenameOnly",
               [&s] { return s.FilterFilenameOnly(); }, [&s](int32_t v) { s.SetFilterFilenameOnly(v); });
  m_checks.Add(box, "当程序启动时重新打开最后的工程(&R)", "ReopenLastProject", [&s] { return s.ReopenLastProject(); },
               [&s](int32_t v) { s.SetReopenLastProject(v); });
  m_checks.Add(box, "按文件比较方法自动分组 (推荐)", "AutoGroupResults", [&s] { return s.AutoGroupResults(); },
               [&s](int32_t v) { s.SetAutoGroupResults(v); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch();
  // Fills the boxes once all four bindings exist.
  LoadSettings();
}

// Both methods only hand over to the bindings, which read or write all four settings.
void CSettingsGeneralDlg::LoadSettings() { m_checks.Load(); }

void CSettingsGeneralDlg::SaveSettings() { m_checks.Save(); }
