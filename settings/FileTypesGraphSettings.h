// How the file-type charts are drawn and how many file types they show.
#pragma once

#include <cstdint>

#include "settings/SettingsStore.h"

/** Process-wide chart preferences; read once, written through by each setter. */
class CFileTypesGraphSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CFileTypesGraphSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored switches (nonzero: on). */
  int32_t ShowFileTypesStackedGraphs() const { return m_showStacked; }
  int32_t ShowFileTypesGraphMarks() const { return m_showMarks; }
  int32_t Show3DFileTypesGraphs() const { return m_show3D; }
  /** How many file types the charts show, as stored (the preferences page keeps it to 0-999). */
  int32_t FileTypesGraphsTopN() const { return m_topN; }

  /** Each setter stores the field and writes the value through at once. */
  void SetShowFileTypesStackedGraphs(int32_t value);
  void SetShowFileTypesGraphMarks(int32_t value);
  void SetShow3DFileTypesGraphs(int32_t value);
  void SetFileTypesGraphsTopN(int32_t value);

 private:
  CFileTypesGraphSettings() { Load(); }
  CSettingsStore m_store;
  int32_t m_showStacked = 0;
  int32_t m_showMarks = 0;
  int32_t m_show3D = 1;
  int32_t m_topN = 10;
};
