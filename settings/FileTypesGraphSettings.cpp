// How the file-type charts are drawn and how many file types they show.
#include "settings/FileTypesGraphSettings.h"

CFileTypesGraphSettings& CFileTypesGraphSettings::GetInstance() {
  static CFileTypesGraphSettings instance;
  return instance;
}

void CFileTypesGraphSettings::Load() {
  m_showStacked = m_store.ReadInt("ShowFileTypesStackedGraphs", 0);
  m_showMarks = m_store.ReadInt("ShowFileTypesGraphMarks", 0);
  m_show3D = m_store.ReadInt("Show3DFileTypesGraphs", 1);
  m_topN = m_store.ReadInt("FileTypesGraphsTopN", 10);
}

void CFileTypesGraphSettings::SetShowFileTypesStackedGraphs(int32_t value) {
  m_showStacked = value;
  m_store.WriteInt("ShowFileTypesStackedGraphs", value);
}

void CFileTypesGraphSettings::SetShowFileTypesGraphMarks(int32_t value) {
  m_showMarks = value;
  m_store.WriteInt("ShowFileTypesGraphMarks", value);
}

void CFileTypesGraphSettings::SetShow3DFileTypesGraphs(int32_t value) {
  m_show3D = value;
  m_store.WriteInt("Show3DFileTypesGraphs", value);
}

void CFileTypesGraphSettings::SetFileTypesGraphsTopN(int32_t value) {
  m_topN = value;
  m_store.WriteInt("FileTypesGraphsTopN", value);
}
