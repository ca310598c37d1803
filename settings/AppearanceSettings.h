// The look of the results and of the docking panes.
#pragma once

#include <cstdint>

#include "settings/SettingsStore.h"

/** Process-wide appearance preferences; read once, written through by each setter. */
class CAppearanceSettings {
 public:
  static CAppearanceSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  int32_t ReportShowMarkedBold() const { return m_reportShowMarkedBold; }
  int32_t PanelsShowIcons() const { return m_panelsShowIcons; }
  int32_t PanelsInvertGradient() const { return m_panelsInvertGradient; }
  int32_t PanelsBoldSelected() const { return m_panelsBoldSelected; }

  void SetReportShowMarkedBold(int32_t value);
  void SetPanelsShowIcons(int32_t value);
  void SetPanelsInvertGradient(int32_t value);
  void SetPanelsBoldSelected(int32_t value);

 private:
  CAppearanceSettings() { Load(); }
  CSettingsStore m_store;
  int32_t m_reportShowMarkedBold = 1;
  int32_t m_panelsShowIcons = 1;
  int32_t m_panelsInvertGradient = 0;
  int32_t m_panelsBoldSelected = 0;
};
