// The general preferences: splash, text filter scope, reopening, grouping and the progress step.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/WinRegistry.h"

/** Process-wide general preferences; read once, written through by each setter. */
class CGeneralSettings {
 public:
  static CGeneralSettings& GetInstance();

  int32_t ShowSplash() const { return m_showSplash; }
  int32_t FilterFilenameOnly() const { return m_filterFilenameOnly; }
  int32_t ReopenLastProject() const { return m_reopenLastProject; }
  int32_t AutoGroupResults() const { return m_autoGroupResults; }
  /** The stored progress interval, unchanged (it may be below 1). */
  int32_t ScanProgressUpdate() const { return m_scanProgressUpdate.load(); }
  /** The progress interval as used: a stored value below 1 counts as 1. */
  int32_t ScanProgressStep() const;

  void SetShowSplash(int32_t value);
  void SetFilterFilenameOnly(int32_t value);
  void SetReopenLastProject(int32_t value);
  void SetAutoGroupResults(int32_t value);
  void SetScanProgressUpdate(int32_t value);

  /** Reads every value again with its default. */
  void Load();

 private:
  CGeneralSettings();
  CWinRegistry m_registry;
  int32_t m_showSplash = 1;
  int32_t m_filterFilenameOnly = 1;
  int32_t m_reopenLastProject = 1;
  int32_t m_autoGroupResults = 1;
  std::atomic<int32_t> m_scanProgressUpdate{5};
};
