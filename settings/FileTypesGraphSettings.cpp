// How the file-type charts are drawn and how many file types they show.
#include "settings/FileTypesGraphSettings.h"

CFileTypesGraphSettings& CFileTypesGraphSettings::GetInstance() {
  static CFileTypesGraphSettings instance;
  return instance;
}

void CFileTypesGraphSettings::Load() {
  for (auto* value : {&m_showStacked, &m_showMarks, &m_show3D, &m_topN}) value->Reload();
}
