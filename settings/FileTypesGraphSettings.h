// How the file-type charts are drawn and how many file types they show.
#pragma once

#include <cstdint>

#include "platform/Preference.h"

/** Process-wide chart preferences; read once, written through by each setter. */
class CFileTypesGraphSettings {
 public:
  /** The process-wide instance, built and loaded on first use. */
  static CFileTypesGraphSettings& GetInstance();

  /** Reads every value again with its default. */
  void Load();

  /** The stored switches (nonzero: on). */
  int32_t ShowFileTypesStackedGraphs() const { return m_showStacked.Get(); }
  int32_t ShowFileTypesGraphMarks() const { return m_showMarks.Get(); }
  int32_t Show3DFileTypesGraphs() const { return m_show3D.Get(); }
  /** How many file types the charts show, as stored (the preferences page keeps it to 0-999). */
  int32_t FileTypesGraphsTopN() const { return m_topN.Get(); }

  /** Each setter stores the field and writes the value through at once. */
  void SetShowFileTypesStackedGraphs(int32_t value) { m_showStacked.Set(value); }
  void SetShowFileTypesGraphMarks(int32_t value) { m_showMarks.Set(value); }
  void SetShow3DFileTypesGraphs(int32_t value) { m_show3D.Set(value); }
  void SetFileTypesGraphsTopN(int32_t value) { m_topN.Set(value); }

 private:
  CFileTypesGraphSettings() = default;
  CPreference<int32_t> m_showStacked{"ShowFileTypesStackedGraphs", 0};
  CPreference<int32_t> m_showMarks{"ShowFileTypesGraphMarks", 0};
  CPreference<int32_t> m_show3D{"Show3DFileTypesGraphs", 1};
  CPreference<int32_t> m_topN{"FileTypesGraphsTopN", 10};
};
