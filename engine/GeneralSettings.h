// The general preferences: splash, text filter scope, reopening, grouping and the progress step.
#pragma once

#include <cstdint>

#include "platform/Preference.h"

/** Process-wide general preferences; read once, written through by each setter. */
class CGeneralSettings {
 public:
  static CGeneralSettings& GetInstance();

  int32_t ShowSplash() const { return m_showSplash.Get(); }
  int32_t FilterFilenameOnly() const { return m_filterFilenameOnly.Get(); }
  int32_t ReopenLastProject() const { return m_reopenLastProject.Get(); }
  int32_t AutoGroupResults() const { return m_autoGroupResults.Get(); }
  /** The progress interval as used: a stored value below 1 counts as 1. */
  int32_t ScanProgressStep() const;

  void SetShowSplash(int32_t value) { m_showSplash.Set(value); }
  void SetFilterFilenameOnly(int32_t value) { m_filterFilenameOnly.Set(value); }
  void SetReopenLastProject(int32_t value) { m_reopenLastProject.Set(value); }
  void SetAutoGroupResults(int32_t value) { m_autoGroupResults.Set(value); }

  /** Reads every value again with its default. */
  void Load();

 private:
  CGeneralSettings() = default;
  CPreference<int32_t> m_showSplash{"ShowSplash", 1};
  CPreference<int32_t> m_reopenLastProject{"ReopenLastProject", 1};
  CPreference<int32_t> m_filterFilenameOnly{"FilterFilenameOnly", 1};
  CPreference<int32_t> m_autoGroupResults{"AutoGroupResults", 1};
  CPreference<int32_t> m_scanProgressUpdate{"ScanProgressUpdate", 5};
};
