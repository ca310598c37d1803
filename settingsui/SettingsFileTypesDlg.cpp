// The "File Types" page of the global preferences: how the file-type charts look and how many types they show.
#include "settingsui/SettingsFileTypesDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "settings/FileTypesGraphSettings.h"

// The three chart switches go through the bindings; the top-N number is a spin box that
// LoadSettings and SaveSettings handle directly.
CSettingsFileTypesDlg::CSettingsFileTypesDlg(QWidget* parent) : QWidget(parent), m_topN(new QSpinBox) {
  CFileTypesGraphSettings& s = CFileTypesGraphSettings::GetInstance();
  auto* group = new QGroupBox("图表");
  auto* box = new QVBoxLayout(group);
  m_checks.Add(box, "显示层叠式图表(&S)", "ShowFileTypesStackedGraphs", [&s] { return s.ShowFileTypesStackedGraphs(); },
               [&s](int32_t v) { s.SetShowFileTypesStackedGraphs(v); });
  m_checks.Add(box, "显示标记(&M)", "ShowFileTypesGraphMarks", [&s] { return s.ShowFileTypesGraphMarks(); },
               [&s](int32_t v) { s.SetShowFileTypesGraphMarks(v); });
  m_checks.Add(box, "显示 3&D 图表", "Show3DFileTypesGraphs", [&s] { return s.Show3DFileTypesGraphs(); },
               [&s](int32_t v) { s.SetShow3DFileTypesGraphs(v); });
  m_topN->setObjectName("FileTypesGraphsTopN");
  // The range 0 to 999 bounds both what can be typed and what setValue shows.
  m_topN->setRange(0, 999);
  auto* topRow = new QHBoxLayout;
  // The labels on either side of the spin box make one line that reads as a sentence; the default
  // of 10 appears only in the text.
  topRow->addWidget(new QLabel("显示最上"));
  topRow->addWidget(m_topN);
  topRow->addWidget(new QLabel("个文件类型 (默认 = 10)"));
  topRow->addStretch();
  box->addLayout(topRow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch();
  LoadSettings();
}

void CSettingsFileTypesDlg::LoadSettings() {
  m_checks.Load();
  m_topN->setValue(CFileTypesGraphSettings::GetInstance().FileTypesGraphsTopN());
}

void CSettingsFileTypesDlg::SaveSettings() {
  m_checks.Save();
  // Commits text that was typed but not yet confirmed, so value() returns what the user sees;
  // without it, an edit still in the field could be lost.
  m_topN->interpretText();
  CFileTypesGraphSettings::GetInstance().SetFileTypesGraphsTopN(m_topN->value());
}
