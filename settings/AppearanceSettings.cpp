// The look of the results and of the docking panes.
#include "settings/AppearanceSettings.h"

CAppearanceSettings& CAppearanceSettings::GetInstance() {
  static CAppearanceSettings instance;
  return instance;
}

void CAppearanceSettings::Load() {
  for (auto* value : {&m_reportShowMarkedBold, &m_panelsShowIcons, &m_panelsInvertGradient, &m_panelsBoldSelected})
    value->Reload();
}
