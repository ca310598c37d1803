// The look of the results and of the docking panes.
#include "settings/AppearanceSettings.h"

CAppearanceSettings& CAppearanceSettings::GetInstance() {
  static CAppearanceSettings instance;
  return instance;
}

void CAppearanceSettings::Load() {
  m_reportShowMarkedBold = m_store.ReadInt("ReportShowMarkedBold", 1);
  m_panelsShowIcons = m_store.ReadInt("PanelsShowIcons", 1);
  m_panelsInvertGradient = m_store.ReadInt("PanelsInvertGradient", 0);
  m_panelsBoldSelected = m_store.ReadInt("PanelsBoldSelected", 0);
}

void CAppearanceSettings::SetReportShowMarkedBold(int32_t value) {
  m_reportShowMarkedBold = value;
  m_store.WriteInt("ReportShowMarkedBold", value);
}

void CAppearanceSettings::SetPanelsShowIcons(int32_t value) {
  m_panelsShowIcons = value;
  m_store.WriteInt("PanelsShowIcons", value);
}

void CAppearanceSettings::SetPanelsInvertGradient(int32_t value) {
  m_panelsInvertGradient = value;
  m_store.WriteInt("PanelsInvertGradient", value);
}

void CAppearanceSettings::SetPanelsBoldSelected(int32_t value) {
  m_panelsBoldSelected = value;
  m_store.WriteInt("PanelsBoldSelected", value);
}
