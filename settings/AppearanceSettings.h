// The look of the results and of the docking panes.
#pragma once

#include <cstdint>

#include "settings/SettingsStore.h"

/** Process-wide appearance preferences; read once, written through by each setter. */
class CAppearanceSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CAppearanceSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored switches (nonzero: on). */
  int32_t ReportShowMarkedBold() const { return m_reportShowMarkedBold; }
  int32_t PanelsShowIcons() const { return m_panelsShowIcons; }
  int32_t PanelsInvertGradient() const { return m_panelsInvertGradient; }
  int32_t PanelsBoldSelected() const { return m_panelsBoldSelected; }

  /** Each setter stores the field and writes the value through at once. */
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
