// The look of the results and of the docking panes.
#pragma once

#include <cstdint>

#include "platform/Preference.h"

/** Process-wide appearance preferences; read once, written through by each setter. */
class CAppearanceSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CAppearanceSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored switches (nonzero: on). */
  int32_t ReportShowMarkedBold() const { return m_reportShowMarkedBold.Get(); }
  int32_t PanelsShowIcons() const { return m_panelsShowIcons.Get(); }
  int32_t PanelsInvertGradient() const { return m_panelsInvertGradient.Get(); }
  int32_t PanelsBoldSelected() const { return m_panelsBoldSelected.Get(); }

  /** Each setter stores the field and writes the value through at once. */
  void SetReportShowMarkedBold(int32_t value) { m_reportShowMarkedBold.Set(value); }
  void SetPanelsShowIcons(int32_t value) { m_panelsShowIcons.Set(value); }
  void SetPanelsInvertGradient(int32_t value) { m_panelsInvertGradient.Set(value); }
  void SetPanelsBoldSelected(int32_t value) { m_panelsBoldSelected.Set(value); }

 private:
  CAppearanceSettings() = default;
  CPreference<int32_t> m_reportShowMarkedBold{"ReportShowMarkedBold", 1};
  CPreference<int32_t> m_panelsShowIcons{"PanelsShowIcons", 1};
  CPreference<int32_t> m_panelsInvertGradient{"PanelsInvertGradient", 0};
  CPreference<int32_t> m_panelsBoldSelected{"PanelsBoldSelected", 0};
};
