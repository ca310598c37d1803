// The "Appearance" page of the global preferences: bold marked names and the docking-pane tabs.
#include "settingsui/SettingsAppearanceDlg.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "settings/AppearanceSettings.h"

// Builds two groups of check boxes; each binding pairs a box with an object name and a getter and
// setter of the CAppearanceSettings singleton that s refers to.
CSettingsAppearanceDlg::CSettingsAppearanceDlg(QWidget* parent) : QWidget(parent) {
  CAppearanceSettings& s = CAppearanceSettings::GetInstance();
  auto* report = new QGroupBox("报告窗口");
  auto* reportBox = new QVBoxLayout(report);
  // The report group holds this one switch; the panes group below holds the other three.
  m_checks.Add(reportBox, "显示标记项目文件名粗体(&B)", "ReportShowMarkedBold", [&s] { return s.ReportShowMarkedBold(); },
               [&s](int32_t v) { s.SetReportShowMarkedBold(v); });
  auto* panes = new QGroupBox("停靠面板");
  auto* panesBox = new QVBoxLayout(panes);
  m_checks.Add(panesBox, "显示 tab 图标(&I)", "PanelsShowIcons", [&s] { return s.PanelsShowIcons(); },
               [&s](int32_t v) { s.SetPanelsShowIcons(v); });
  m_checks.Add(panesBox, "使用反向渐变颜色(&I)", "PanelsInvertGradient", [&s] { return s.PanelsInvertGradient(); },
               [&s](int32_t v) { s.SetPanelsInvertGradient(v); });
  m_checks.Add(panesBox, "加粗选定 tab 文本", "PanelsBoldSelected", [&s] { return s.PanelsBoldSelected(); },
               [&s](int32_t v) { s.SetPanelsBoldSelected(v); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(report);
  layout->addWidget(panes);
  layout->addStretch();
  // Fills the boxes as the page is made, after every binding has been added.
  LoadSettings();
}

// Both methods only hand over to the bindings.
void CSettingsAppearanceDlg::LoadSettings() { m_checks.Load(); }

void CSettingsAppearanceDlg::SaveSettings() { m_checks.Save(); }
